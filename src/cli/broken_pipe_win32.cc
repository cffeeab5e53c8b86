// Windows has no broken-pipe signal: a write to a pipe whose reader has
// gone fails with an error and the process goes on, so nothing needs doing.
#include "cli/broken_pipe.h"

namespace cirrun::cli {

void IgnoreBrokenPipe() {}

}  // namespace cirrun::cli
