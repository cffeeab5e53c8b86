// A wait's read that its deadline ends in flight, whatever the connection
// is doing.
#pragma once

#include <atomic>
#include <functional>

#include "engines/waiting/run_end.h"

namespace cirrun::engines {

/// Runs `request` with a cancel flag that rises with `source` (an
/// interrupt's flag) and also when `deadline` passes; without a timeout,
/// with `source` itself.
void CallBeforeDeadline(
    const WaitDeadline& deadline, const std::atomic<bool>* source,
    const std::function<void(const std::atomic<bool>* cancel)>& request);

/// `read`, abandoned (as an interrupt abandons it) once `deadline`, which
/// must outlive the reader, passes (CallBeforeDeadline).
RunReader ReadBefore(const WaitDeadline& deadline, RunReader read);

}  // namespace cirrun::engines
