// The emulator's source of the current time, replaceable in tests.
#pragma once

#include <chrono>
#include <cstdint>

namespace cirrun::emulator {

using TimePoint = std::chrono::system_clock::time_point;

/// Tells the current time. Job runs advance by it, so tests drive a fake one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  /// The time a request's signature is dated against: the client's clock is
  /// the wall clock, however fast job runs go.
  virtual TimePoint WallNow() const { return Now(); }
};

/// The system's wall clock.
class RealClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

/// The wall clock sped up `factor` times from the moment it is made, so that
/// tests wait a fraction of every emulated duration. A factor of 1 is the
/// wall clock itself.
class ScaledClock final : public Clock {
 public:
  explicit ScaledClock(int64_t factor)
      : factor_(factor), origin_(std::chrono::system_clock::now()) {}
  TimePoint Now() const override {
    return origin_ + (std::chrono::system_clock::now() - origin_) * factor_;
  }
  TimePoint WallNow() const override {
    return std::chrono::system_clock::now();
  }

 private:
  const int64_t factor_;
  const TimePoint origin_;
};

}  // namespace cirrun::emulator
