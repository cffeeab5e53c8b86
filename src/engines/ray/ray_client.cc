// The ray engine client's parsing and its job commands, all of them the
// job-run commands it shares with Spark.
#include "engines/ray/ray_client.h"

#include <string>

#include "engines/job_run_commands.h"
#include "engines/list_command.h"
#include "engines/ray/ray_job_runs.h"
#include "engines/ray/ray_job_runs_list.h"
#include "engines/ray/ray_usage.h"
#include "engines/workspace_view.h"

namespace cirrun::engines::ray {

// Forwards the engine interface to the Ray parser and to job-run templates that RayJobRuns or
// RayJobRunsList adapts. RaySubmit_ is the shared state: InitSubmit clears it, ParseArgs fills it,
// Valid checks it, and the job commands then read their submit data, target id or listing size
// from it.
void CirrunRayClient::InitSubmit() { RaySubmit_ = ray::RaySubmit(); }

Error CirrunRayClient::ParseArgs(const std::vector<std::string>& args) {
  return ParseRayArgs(RaySubmit_, args);
}

// Changes RaySubmit_ as well as checking it: a submit's memory values get their "Gi" ending here,
// so this runs once, before SubmitAndPoll.
Error CirrunRayClient::Valid() { return ValidRaySubmit(RaySubmit_); }

std::string CirrunRayClient::GetAction() { return RaySubmit_.Action; }

std::string CirrunRayClient::GetHelp() { return std::string(kRayUsage); }

Error CirrunRayClient::SubmitAndPoll() {
  return SubmitJobRun<RayJobRuns>(*this, RaySubmit_.RaySubmitData);
}

Error CirrunRayClient::GetJobRun() {
  return ShowJobRun<RayJobRuns>(*this, RaySubmit_.TargetJrId);
}

Error CirrunRayClient::GetJobRunState() {
  return ShowJobRunState<RayJobRuns>(*this, RaySubmit_.TargetJrId);
}

Error CirrunRayClient::CancelJobRun() {
  return KillJobRuns<RayJobRuns>(*this, RaySubmit_.TargetJrId);
}

Error CirrunRayClient::ListJobRuns() {
  return ListAndPrint<RayJobRunsList>(*this, RaySubmit_.MaxResults);
}

Error CirrunRayClient::DetailWorkspace() { return ShowWorkspaceDetail(*this); }

}  // namespace cirrun::engines::ray
