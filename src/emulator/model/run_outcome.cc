// Reading the chosen outcome of a job run from its submission's Conf.
#include "emulator/model/run_outcome.h"

namespace cirrun::emulator {

RunOutcome OutcomeFromConf(const Strings& conf) {
  RunOutcome outcome;
  if (!conf) {
    return outcome;
  }
  for (const std::string& entry : *conf) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    const std::string_view key = std::string_view(entry).substr(0, equals);
    if (key == kOutcomeConfKey) {
      outcome.state = entry.substr(equals + 1);
    } else if (key == kErrorReasonConfKey) {
      outcome.error_reason = entry.substr(equals + 1);
    }
  }
  return outcome;
}

}  // namespace cirrun::emulator
