// Winsock's start-up, which every socket of a run needs first.
#pragma once

namespace cirrun {

/// Starts Winsock 2.2 on the first call, for the rest of the run (it is
/// never stopped: the process ends with it); whether it started.
bool StartWinsock();

}  // namespace cirrun
