/*
 * Checks that a run's phase is a pure function of its life cycle, its submission and cancellation
 * times and the moment asked about. Nothing is advanced between cases, so each one stands alone.
 */
#include "emulator/model/life_cycle.h"

#include <gtest/gtest.h>

#include <optional>

#include "emulator/model/fake_clock.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

TEST(PhaseAtTest, FollowsTheClockAndCancellation) {
  const LifeCycle life_cycle{.pending = milliseconds(1000),
                             .running = milliseconds(2000)};
  const TimePoint t0 = TestEpoch();
  const TimePoint start = t0 + milliseconds(1000);
  const TimePoint end = t0 + milliseconds(3000);
  struct Case {
    const char* name;
    std::optional<TimePoint> cancelled;
    TimePoint now;
    RunState state;
    std::optional<TimePoint> started;
    std::optional<TimePoint> ended;
  };
  // Each phase includes its first moment and excludes its last: at t0 + 1,000 ms the run is
  // already running, and at t0 + 3,000 ms it is completed. A cancellation freezes the run at its
  // own time. Cancelled at 500 ms and asked about at 5,000 ms, the run has no start and ended at
  // 500 ms, although it would have completed by then.
  const Case cases[] = {
      {"just submitted", {}, t0, RunState::kPending, {}, {}},
      {"last pending moment",
       {},
       start - milliseconds(1),
       RunState::kPending,
       {},
       {}},
      {"starts on time", {}, start, RunState::kRunning, start, {}},
      {"last running moment",
       {},
       end - milliseconds(1),
       RunState::kRunning,
       start,
       {}},
      {"ends on time", {}, end, RunState::kCompleted, start, end},
      {"long after",
       {},
       end + milliseconds(60000),
       RunState::kCompleted,
       start,
       end},
      {"cancelled while pending",
       t0 + milliseconds(500),
       t0 + milliseconds(5000),
       RunState::kCancelled,
       {},
       t0 + milliseconds(500)},
      {"cancelled while running", start + milliseconds(500),
       end + milliseconds(1), RunState::kCancelled, start,
       start + milliseconds(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The end is reported only once it has been reached, so a running phase has a start but no
    // end.
    const RunPhase phase =
        PhaseAt(life_cycle, {.submitted = t0, .cancelled = c.cancelled}, c.now);
    EXPECT_EQ(RunStateName(phase.state), RunStateName(c.state));
    EXPECT_EQ(phase.started, c.started);
    EXPECT_EQ(phase.ended, c.ended);
  }
}

}  // namespace
}  // namespace cirrun::emulator
