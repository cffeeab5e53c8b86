// Terminal detection on Windows: the stream is a console.
#include <windows.h>

#include "console/terminal.h"

namespace cirrun::console {
namespace {

HANDLE HandleOf(Stream stream) {
  return GetStdHandle(stream == Stream::kStdout ? STD_OUTPUT_HANDLE
                                                : STD_ERROR_HANDLE);
}

}  // namespace

bool StdoutIsTerminal() { return StreamIsTerminal(Stream::kStdout); }

bool StreamIsTerminal(Stream stream) {
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

std::optional<int> TerminalColumns(Stream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(HandleOf(stream), &info)) {
    return std::nullopt;
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) {
    return std::nullopt;
  }
  return columns;
}

}  // namespace cirrun::console
