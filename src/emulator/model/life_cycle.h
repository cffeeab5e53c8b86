// How a job run moves through its states with the passing of time.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "emulator/model/clock.h"

namespace cirrun::emulator {

/// kCompleted: its running time is over. A job run then shows the outcome
/// its submission chose (RunOutcome), SUCCEEDED unless it chose another.
enum class RunState { kPending, kRunning, kCompleted, kCancelled };

/// "PENDING", "RUNNING", "SUCCEEDED" (for kCompleted) or "CANCELLED".
std::string_view RunStateName(RunState state);

/// How long a run waits before it starts, and how long it then runs.
struct LifeCycle {
  std::chrono::milliseconds pending{2000};
  std::chrono::milliseconds running{10000};
};

/// What is recorded of a run; everything else follows from the clock.
struct RunTimes {
  TimePoint submitted;
  std::optional<TimePoint> cancelled;
};

/// A run as seen at one moment.
struct RunPhase {
  RunState state = RunState::kPending;
  std::optional<TimePoint> started;
  std::optional<TimePoint> ended;
};

/// The phase of a run at `now`: PENDING until `pending` has passed since
/// submission, then RUNNING for `running`, then completed; CANCELLED from the
/// moment of a cancellation made before it finished (with a start time only
/// when it had started by then).
RunPhase PhaseAt(const LifeCycle& life_cycle, const RunTimes& times,
                 TimePoint now);

/// Whether the run can change no more.
bool IsFinished(RunState state);

/// How long the run has been running at `now` (zero before it starts).
std::chrono::milliseconds RunningFor(const RunPhase& phase, TimePoint now);

}  // namespace cirrun::emulator
