// How long standard output may hold the run once the user has interrupted
// it: a reader that stopped reading must not keep the client alive.
#pragma once

#include <chrono>
#include <optional>

namespace cirrun::console {

/// The time standard output has, after the first interrupt, to take text
/// handed to it, unless a test sets another.
inline constexpr std::chrono::milliseconds kInterruptedOutputPatience{2000};

/// Notes that the run was interrupted (the first call counts). Safe to call
/// from a signal handler.
void NoteInterrupt();

/// The time after which text that standard output has not taken is
/// dropped: the first interrupt plus the patience; nullopt before any
/// interrupt (output then waits as long as the reader takes).
std::optional<std::chrono::steady_clock::time_point>
InterruptedOutputDeadline();

/// Sets the patience (tests).
void SetInterruptedOutputPatience(std::chrono::milliseconds patience);

/// Forgets the interrupt noted so far (tests).
void ForgetInterrupt();

}  // namespace cirrun::console
