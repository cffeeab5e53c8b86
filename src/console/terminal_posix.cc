// Terminal detection on POSIX systems.
#include <unistd.h>

#include "console/terminal.h"

namespace cirrun::console {

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace cirrun::console
