// How a job run ends once its running time is over, as its submission chose
// through entries of its Conf list.
#pragma once

#include <string>
#include <string_view>

#include "common/record.h"
#include "emulator/model/life_cycle.h"

namespace cirrun::emulator {

/// The Conf entry ("key=value") that names the State a run ends in.
inline constexpr std::string_view kOutcomeConfKey = "cirrun.emulator.outcome";
/// The Conf entry that gives the ErrorReason of a run that has ended.
inline constexpr std::string_view kErrorReasonConfKey =
    "cirrun.emulator.error-reason";

/// What a run shows once its running time is over.
struct RunOutcome {
  // Any text, shown as given.
  std::string state = std::string(RunStateName(RunState::kCompleted));
  std::string error_reason;
};

/// The outcome a submission's Conf chooses. For each key the last entry
/// wins, its value being everything after the first "="; keys are compared
/// exactly, and other entries are ignored. Without entries: SUCCEEDED with
/// an empty ErrorReason.
RunOutcome OutcomeFromConf(const Strings& conf);

}  // namespace cirrun::emulator
