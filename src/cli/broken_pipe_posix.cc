// A closed reader would end the process with SIGPIPE; ignored instead.
#include <csignal>

#include "cli/broken_pipe.h"

namespace cirrun::cli {

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace cirrun::cli
