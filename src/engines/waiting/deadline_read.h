// A wait's read that its deadline ends in flight, whatever the connection
// is doing.
#pragma once

#include "engines/waiting/run_end.h"

namespace cirrun::engines {

/// `read`, abandoned (as an interrupt abandons it) once `deadline`, which
/// must outlive the reader, passes; `deadline` without a timeout leaves
/// `read` as it is.
RunReader ReadBefore(const WaitDeadline& deadline, RunReader read);

}  // namespace cirrun::engines
