// Standard output on POSIX systems: the bytes through the descriptor.
#include <unistd.h>

#include <cerrno>

#include "console/stdout_writer.h"

namespace cirrun::console {

// A closed reader (EPIPE; SIGPIPE is ignored by the program) or a full device
// ends the write; there is nowhere to report it.
void WriteToStdout(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace cirrun::console
