// The console's interrupt and termination signals, caught into a flag that
// requests and waits can watch.
#pragma once

#include <atomic>
#include <chrono>

namespace cirrun::engines {

/// What the user asked for: an interrupt (SIGINT, Ctrl-C) or the end of the
/// process (SIGTERM, Ctrl-Break, the console closing).
enum class InterruptKind { kInterrupt, kTermination };

/// From the first watch on, SIGINT and SIGTERM no longer end the process: they
/// set a flag and wake WaitForInterrupt. The handlers stay in force until the
/// process ends. Only one watch is meant to be alive at a time: a new watch
/// forgets the signals that came before it.
class InterruptWatch {
 public:
  /// Catches the signals (installing the handlers on first use) and starts
  /// watching from now.
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  /// Whether a signal arrived since the latest watch began.
  bool Arrived() const;
  /// The kind of the latest signal; meaningful once one has arrived.
  static InterruptKind Kind();
  /// Becomes true when a signal arrives; hand it to a request to abandon it.
  const std::atomic<bool>* CancelFlag() const;
};

/// Sleeps until a caught signal arrives, WakeInterruptWait is called, or
/// `timeout` passes, whichever comes first. May also return early for no
/// reason; callers re-check what they wait for.
void WaitForInterrupt(std::chrono::milliseconds timeout);

/// Ends a WaitForInterrupt in progress (or the next one) early. Safe to call
/// from any thread.
void WakeInterruptWait();

}  // namespace cirrun::engines
