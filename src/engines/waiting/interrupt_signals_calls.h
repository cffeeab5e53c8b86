// What each platform's way of catching the console's interrupts gives
// InterruptWatch (interrupt_signals.cc), which is the same everywhere.
#pragma once

#include <atomic>

namespace cirrun::engines::signal_calls {

/// Set by the platform's handler when a signal arrives; cleared as a watch
/// begins.
extern std::atomic<bool> signal_arrived;
/// The InterruptKind of the latest signal, set before signal_arrived.
extern std::atomic<int> signal_kind;

/// Installs the platform's handlers and what wakes a wait, once per process.
void InstallOnce();

}  // namespace cirrun::engines::signal_calls
