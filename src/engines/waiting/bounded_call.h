// A request that must not hold up the end of a run that the user has already
// asked to stop.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "common/error.h"

namespace cirrun::engines {

/// How long a cancel sent on the way out may take in all.
inline constexpr std::chrono::milliseconds kExitCancelBound{5000};

/// Runs `call` with a cancel flag that rises when `bound` has passed on the
/// steady clock or a signal arrives after this call began, whichever comes
/// first. Returns what `call` returns.
Error CallWithinBound(
    std::chrono::milliseconds bound,
    const std::function<Error(const std::atomic<bool>* cancel)>& call);

/// Runs `call` with a cancel flag that rises when `bound` has passed on the
/// steady clock or `source` (a signal's flag) rises, whichever comes first.
void CallCancelledAfter(
    std::chrono::milliseconds bound, const std::atomic<bool>* source,
    const std::function<void(const std::atomic<bool>* cancel)>& call);

}  // namespace cirrun::engines
