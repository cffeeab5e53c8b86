// The processes below one process, as the system lists them now.
#pragma once

#include <sys/types.h>

#include <vector>

namespace cirrun::emulator {

/// Every live descendant of `root` (not `root` itself), parents before
/// their children. A process started while the list is read may be
/// missing: callers that must reach all ask again until none is left.
std::vector<pid_t> DescendantsOf(pid_t root);

/// Sends `signal` to every descendant of `root`.
void SignalDescendants(pid_t root, int signal);

}  // namespace cirrun::emulator
