// Terminal detection on Windows: standard output is a console.
#include <windows.h>

#include "console/terminal.h"

namespace cirrun::console {

bool StdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace cirrun::console
