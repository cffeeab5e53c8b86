// The job runs a kill names, as the cancel request carries them.
#pragma once

#include <string_view>
#include <tuple>
#include <vector>

#include "api/datas/job_run.h"
#include "common/record.h"

namespace cirrun::engines {

/// One entry of `job_type` per piece of `ids` split at every ",": pieces
/// taken unchanged, blanks and empty pieces kept.
std::vector<datas::JobRun> JobRunsToCancel(std::string_view ids,
                                           std::string_view job_type);

/// The document of a kill in JSON mode: the cancel reply does not say which
/// runs it ended, so the document names the runs the request asked for, in
/// their order.
struct KilledJobRuns {
  Strings JobRunIds;

  static constexpr auto Fields() {
    return std::make_tuple(Field("JobRunIds", &KilledJobRuns::JobRunIds));
  }
};

/// The ids `runs` carries, in their order.
KilledJobRuns KilledJobRunsOf(const std::vector<datas::JobRun>& runs);

}  // namespace cirrun::engines
