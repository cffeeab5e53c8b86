// The State and ErrorReason of a run that follows the clock.
#include "emulator/model/run_snapshot.h"

#include "emulator/model/job_run_store.h"

namespace cirrun::emulator {
namespace {

constexpr std::string_view kCancelledReason = "job run was cancelled";

// A run whose running time is over shows the outcome its submission chose;
// in every other phase the state is the phase's own.
std::string StateText(const StoredJobRun& run, const RunPhase& phase) {
  return phase.state == RunState::kCompleted
             ? run.outcome.state
             : std::string(RunStateName(phase.state));
}

std::string ErrorReason(const StoredJobRun& run, const RunPhase& phase) {
  switch (phase.state) {
    case RunState::kCancelled:
      return std::string(kCancelledReason);
    case RunState::kCompleted:
      return run.outcome.error_reason;
    case RunState::kPending:
    case RunState::kRunning:
      break;
  }
  return std::string();
}

}  // namespace

RunSnapshot PlannedSnapshot(const StoredJobRun& run,
                            const LifeCycle& life_cycle, TimePoint now) {
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {.phase = phase,
          .state = StateText(run, phase),
          .error_reason = ErrorReason(run, phase)};
}

}  // namespace cirrun::emulator
