// Terminal detection on Windows: the stream is a console.
#include <windows.h>

#include "console/terminal.h"

namespace cirrun::console {

namespace {

bool IsConsole(DWORD handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(handle), &mode) != 0;
}

}  // namespace

bool StdoutIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StderrIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

}  // namespace cirrun::console
