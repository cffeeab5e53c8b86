// The job runs a kill names, as the cancel request carries them.
#include "engines/commands/job_runs_to_cancel.h"

#include <string>
#include <utility>

#include "common/split.h"

namespace cirrun::engines {

std::vector<datas::JobRun> JobRunsToCancel(std::string_view ids,
                                           std::string_view job_type) {
  std::vector<datas::JobRun> runs;
  for (std::string& id : SplitAtEvery(ids, ',')) {
    runs.push_back({std::move(id), std::string(job_type)});
  }
  return runs;
}

KilledJobRuns KilledJobRunsOf(const std::vector<datas::JobRun>& runs) {
  KilledJobRuns killed{std::vector<std::string>()};
  for (const datas::JobRun& run : runs) {
    killed.JobRunIds->push_back(run.JobRunId);
  }
  return killed;
}

}  // namespace cirrun::engines
