// How polls pace themselves (the driver-log view's page requests, the reads
// of a job run that is waited for): a seam, so that tests need not sleep for
// real.
#pragma once

#include <chrono>
#include <stop_token>

#include "engines/waiting/interrupt_signals.h"

namespace cirrun::engines {

/// Why a wait ended.
enum class WakeReason { kTimeUp, kStopped, kInterrupted };

class PollWaiter {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~PollWaiter() = default;
  /// The time on the clock the waits run by.
  virtual Clock::time_point Now() = 0;
  /// Waits `duration`, ending early when `stop` is requested (kStopped) or
  /// `interrupt` sees a signal (kInterrupted). When both hold, kStopped wins.
  virtual WakeReason WaitFor(std::chrono::milliseconds duration,
                             const std::stop_token& stop,
                             const InterruptWatch& interrupt) = 0;
};

/// Waits on the steady clock.
class RealPollWaiter : public PollWaiter {
 public:
  Clock::time_point Now() override;
  WakeReason WaitFor(std::chrono::milliseconds duration,
                     const std::stop_token& stop,
                     const InterruptWatch& interrupt) override;
};

}  // namespace cirrun::engines
