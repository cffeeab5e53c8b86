// The emulator's source of the current time, replaceable in tests.
#pragma once

#include <chrono>

namespace cirrun::emulator {

using TimePoint = std::chrono::system_clock::time_point;

/// Tells the current time. Job runs advance by it, so tests drive a fake one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

/// The system's wall clock.
class RealClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace cirrun::emulator
