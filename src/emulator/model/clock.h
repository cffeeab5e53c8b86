// The emulator's source of the current time, replaceable in tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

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

/// How an emulated clock follows the wall clock: at the wall time `wall` it
/// read `emulated`, and it runs `scale` times as fast.
struct ClockAnchor {
  TimePoint wall;
  TimePoint emulated;
  int64_t scale = 1;
};

/// The latest time an emulated clock reads (early in 2116): far off for any
/// workspace, and far enough below the end of the time type's range that
/// the phases added to a time never carry it past that end.
inline constexpr TimePoint kLatestTime{
    std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::nanoseconds(int64_t{1} << 62))};

/// The time a clock anchored at `anchor` reads at `wall_now`; never before
/// the anchor's own, should the wall clock have been set back, and never
/// after kLatestTime, where a fast clock long stopped would otherwise take
/// it.
inline TimePoint EmulatedAt(const ClockAnchor& anchor, TimePoint wall_now) {
  if (wall_now <= anchor.wall) {
    return anchor.emulated;
  }
  const TimePoint::duration elapsed = wall_now - anchor.wall;
  if (anchor.emulated >= kLatestTime ||
      elapsed > (kLatestTime - anchor.emulated) / anchor.scale) {
    return kLatestTime;
  }
  return anchor.emulated + elapsed * anchor.scale;
}

/// The wall clock sped up `factor` times from the moment it is made, so that
/// tests wait a fraction of every emulated duration; it starts at `start`
/// (a time an earlier clock reached), else at the wall time. A factor of 1
/// from the wall time is the wall clock itself.
class ScaledClock final : public Clock {
 public:
  explicit ScaledClock(int64_t factor, std::optional<TimePoint> start = {})
      : anchor_{.wall = std::chrono::system_clock::now(), .scale = factor} {
    anchor_.emulated = start.value_or(anchor_.wall);
  }
  TimePoint Now() const override {
    return EmulatedAt(anchor_, std::chrono::system_clock::now());
  }
  TimePoint WallNow() const override {
    return std::chrono::system_clock::now();
  }
  const ClockAnchor& Anchor() const { return anchor_; }

 private:
  ClockAnchor anchor_;
};

}  // namespace cirrun::emulator
