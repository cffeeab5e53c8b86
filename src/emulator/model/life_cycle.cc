// The state of a job run derived from its submission and cancellation times.
#include "emulator/model/life_cycle.h"

#include <chrono>

namespace cirrun::emulator {

// Computes a run's phase from its recorded times and the moment asked about, without storing
// anything. PhaseAt does the derivation, and IsFinished and RunningFor interpret what it returns.
// The same inputs give the same answer, so a phase can be recomputed whenever it is needed.
std::string_view RunStateName(RunState state) {
  switch (state) {
    case RunState::kPending:
      return "PENDING";
    case RunState::kRunning:
      return "RUNNING";
    case RunState::kCompleted:
      return "SUCCEEDED";
    case RunState::kCancelled:
      return "CANCELLED";
  }
  return "UNKNOWN";
}

RunPhase PhaseAt(const LifeCycle& life_cycle, const RunTimes& times,
                 TimePoint now) {
  const TimePoint start = times.submitted + life_cycle.pending;
  const TimePoint end = start + life_cycle.running;
  // With the default delays a run submitted at 0 s starts at 2 s and ends at 12 s. A cancellation
  // at 1 s has no start time, one at 5 s has started at 2 s, and one at 12 s is ignored.
  if (times.cancelled && *times.cancelled < end && now >= *times.cancelled) {
    RunPhase phase{.state = RunState::kCancelled, .ended = *times.cancelled};
    if (*times.cancelled >= start) {
      phase.started = start;
    }
    return phase;
  }
  if (now < start) {
    return {.state = RunState::kPending};
  }
  if (now < end) {
    return {.state = RunState::kRunning, .started = start};
  }
  return {.state = RunState::kCompleted, .started = start, .ended = end};
}

bool IsFinished(RunState state) {
  return state == RunState::kCompleted || state == RunState::kCancelled;
}

std::chrono::milliseconds RunningFor(const RunPhase& phase, TimePoint now) {
  if (!phase.started) {
    return std::chrono::milliseconds(0);
  }
  // An ended run stops counting at its end: started at 2 s and cancelled at 5 s, it stays at 3000
  // ms.
  const TimePoint until = phase.ended.value_or(now);
  if (until <= *phase.started) {
    return std::chrono::milliseconds(0);
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                               *phase.started);
}

}  // namespace cirrun::emulator
