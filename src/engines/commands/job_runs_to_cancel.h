// The job runs a kill names, as the cancel request carries them.
#pragma once

#include <string_view>
#include <vector>

#include "api/datas/job_run.h"

namespace cirrun::engines {

/// One entry of `job_type` per piece of `ids` split at every ",": pieces
/// taken unchanged, blanks and empty pieces kept.
std::vector<datas::JobRun> JobRunsToCancel(std::string_view ids,
                                           std::string_view job_type);

}  // namespace cirrun::engines
