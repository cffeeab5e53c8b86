// How the driver-log view waits between page requests: a seam, so that tests
// need not sleep for real.
#pragma once

#include <chrono>
#include <stop_token>

#include "engines/spark/interrupt_signals.h"

namespace cirrun::engines::spark {

/// Why a wait ended.
enum class WakeReason { kTimeUp, kStopped, kInterrupted };

class LogWaiter {
 public:
  virtual ~LogWaiter() = default;
  /// Waits `duration`, ending early when `stop` is requested (kStopped) or
  /// `interrupt` sees a signal (kInterrupted). When both hold, kStopped wins.
  virtual WakeReason WaitFor(std::chrono::milliseconds duration,
                             const std::stop_token& stop,
                             const InterruptWatch& interrupt) = 0;
};

/// Waits on the steady clock.
class RealLogWaiter : public LogWaiter {
 public:
  WakeReason WaitFor(std::chrono::milliseconds duration,
                     const std::stop_token& stop,
                     const InterruptWatch& interrupt) override;
};

}  // namespace cirrun::engines::spark
