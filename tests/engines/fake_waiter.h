// A clock for the tests of waits: no wait takes real time.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <vector>

#include "engines/send_interrupt.h"
#include "engines/waiting/poll_waiter.h"

namespace cirrun::engines {

/// Advances its clock by each wait; sends a signal during wait number
/// `signal_at` (0: never), and in any case at the thousandth wait, so that
/// no test can wait for ever.
class FakeWaiter : public PollWaiter {
 public:
  std::vector<std::chrono::milliseconds> waits;
  Clock::time_point now{};
  size_t signal_at = 0;
  StopKind signal = StopKind::kInterrupt;

  static constexpr size_t kMostWaits = 1000;

  Clock::time_point Now() override { return now; }
  WakeReason WaitFor(std::chrono::milliseconds duration, const std::stop_token&,
                     const InterruptWatch& interrupt) override {
    waits.push_back(duration);
    if (waits.size() == signal_at || waits.size() == kMostWaits) {
      SendInterrupt(signal);
      now += duration / 2;
      return WakeReason::kInterrupted;
    }
    now += duration;
    return interrupt.Arrived() ? WakeReason::kInterrupted : WakeReason::kTimeUp;
  }
};

}  // namespace cirrun::engines
