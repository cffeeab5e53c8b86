// A job run as the service shows it at one moment: its phase, State and
// ErrorReason, whether it follows the clock or a local process.
#pragma once

#include <string>

#include "emulator/model/clock.h"
#include "emulator/model/life_cycle.h"

namespace cirrun::emulator {

struct StoredJobRun;

struct RunSnapshot {
  RunPhase phase;
  std::string state;  // the State text
  std::string error_reason;
};

/// A run that follows the clock: its phase at `now`; once its running time
/// is over, the outcome its submission chose; "job run was cancelled" as
/// the reason of a cancelled one.
RunSnapshot PlannedSnapshot(const StoredJobRun& run,
                            const LifeCycle& life_cycle, TimePoint now);

}  // namespace cirrun::emulator
