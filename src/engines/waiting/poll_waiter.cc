// Waiting on the steady clock, woken by a stop request or a caught signal.
#include "engines/waiting/poll_waiter.h"

namespace cirrun::engines {

PollWaiter::Clock::time_point RealPollWaiter::Now() { return Clock::now(); }

WakeReason RealPollWaiter::WaitFor(std::chrono::milliseconds duration,
                                   const std::stop_token& stop,
                                   const InterruptWatch& interrupt) {
  // A stop requested from another thread must end the sleep below at once.
  std::stop_callback wake_on_stop(stop, WakeInterruptWait);
  const Clock::time_point deadline = Clock::now() + duration;
  for (;;) {
    if (stop.stop_requested()) {
      return WakeReason::kStopped;
    }
    if (interrupt.Arrived()) {
      return WakeReason::kInterrupted;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return WakeReason::kTimeUp;
    }
    // Wake-ups can be stale (a signal that came while no one waited), so the
    // loop checks again rather than trusting the reason it woke.
    WaitForInterrupt(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace cirrun::engines
