// A clock the test moves, and the moment the emulator's tests start from.
#pragma once

#include <chrono>

#include "emulator/model/clock.h"

namespace cirrun::emulator {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimePoint now) : now_(now) {}
  TimePoint Now() const override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  TimePoint now_;
};

/// 2024-08-14 10:00:00 UTC.
inline TimePoint TestEpoch() {
  return TimePoint(std::chrono::sys_days(std::chrono::year(2024) /
                                         std::chrono::August / 14) +
                   std::chrono::hours(10));
}

}  // namespace cirrun::emulator
