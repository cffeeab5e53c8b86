// Terminal detection on POSIX systems.
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/terminal.h"

namespace cirrun::console {
namespace {

int DescriptorOf(Stream stream) {
  return stream == Stream::kStdout ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool StdoutIsTerminal() { return StreamIsTerminal(Stream::kStdout); }

bool StreamIsTerminal(Stream stream) {
  return ::isatty(DescriptorOf(stream)) == 1;
}

std::optional<int> TerminalColumns(Stream stream) {
  winsize size{};
  if (::ioctl(DescriptorOf(stream), TIOCGWINSZ, &size) != 0 ||
      size.ws_col == 0) {
    return std::nullopt;
  }
  return static_cast<int>(size.ws_col);
}

}  // namespace cirrun::console
