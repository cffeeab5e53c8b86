// The ray engine's actions: the job-run commands, with Ray's records.
#include "engines/ray/ray_client.h"

#include <utility>

#include "engines/commands/job_run_commands.h"
#include "engines/commands/job_runs_list.h"
#include "engines/commands/workspace_view.h"
#include "engines/engine_names.h"
#include "engines/options/strict_args.h"
#include "engines/ray/ray_job_runs.h"
#include "engines/ray/ray_options.h"
#include "engines/ray/ray_usage.h"

namespace cirrun::engines::ray {

CirrunRayClient::CirrunRayClient(BaseClient base)
    : BaseClient(std::move(base)) {}

std::string CirrunRayClient::GetHelp() { return std::string(kRayUsage); }

Error CirrunRayClient::ParseArgs(const std::vector<std::string>& args) {
  if (!Strict) {
    return ParseRayArgs(submit_, args);
  }
  const StrictArgs strict = StrictArgsFor(kRayEngine, HandledOptions());
  return ParseRayArgs(submit_, args, &strict);
}

Error CirrunRayClient::Valid() {
  return ThenScriptChecks(ValidRaySubmit(submit_), submit_);
}

Result<Outcome> CirrunRayClient::SubmitAndPoll() {
  return ThenWaitIfAsked<RayJobRuns>(
      *this, submit_.Script,
      SubmitJobRun<RayJobRuns>(*this, submit_.RaySubmitData));
}

Result<Outcome> CirrunRayClient::GetJobRun() {
  return ShowJobRun<RayJobRuns>(*this, submit_.TargetJrId);
}

Result<Outcome> CirrunRayClient::GetJobRunState() {
  return ThenWaitIfAsked<RayJobRuns>(
      *this, submit_.Script,
      ShowJobRunState<RayJobRuns>(*this, submit_.TargetJrId));
}

Result<Outcome> CirrunRayClient::CancelJobRun() {
  return KillJobRuns<RayJobRuns>(*this, submit_.TargetJrId);
}

Result<Outcome> CirrunRayClient::ListJobRuns() {
  return ListAndPrint<JobRunsList<RayJobRuns>>(*this, submit_.MaxResults);
}

Result<Outcome> CirrunRayClient::DetailWorkspace() {
  return ShowWorkspaceDetail(*this);
}

}  // namespace cirrun::engines::ray
