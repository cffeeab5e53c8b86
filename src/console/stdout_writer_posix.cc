// Standard output on POSIX systems: the bytes through the descriptor.
#include <unistd.h>

#include "common/write_all.h"
#include "console/stdout_writer.h"

namespace cirrun::console {

// A closed reader (EPIPE; SIGPIPE is ignored by the program) or a full device
// ends the write; there is nowhere to report it.
void WriteToStdout(std::string_view text) {
  static_cast<void>(WriteAll(STDOUT_FILENO, text));
}

}  // namespace cirrun::console
