// The job-run actions of the emulated service: Spark and Ray submit, get,
// list and cancel, and the workspace detail.
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "api/datas/job_run.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "emulator/service/job_run_engines.h"
#include "emulator/service/list_limit.h"
#include "emulator/service/service.h"
#include "emulator/service/workspace_detail.h"

namespace cirrun::emulator {

// A local run restored from a state file has no process here: it stays as
// it was saved.
RunSnapshot Service::SnapshotOf(const StoredJobRun& run, TimePoint now) const {
  if (run.saved_status) {
    return *run.saved_status;
  }
  if (run.local && local_jobs_) {
    return local_jobs_->Snapshot(run.id);
  }
  return PlannedSnapshot(run, config_.life_cycle, now);
}

// A run that cannot start is refused before it is stored, so that it takes
// no id and leaves nothing behind.
template <class Engine>
std::optional<Reply> Service::StartLocally(
    const Exchange& exchange, const typename Engine::StartRequest& request) {
  const std::string id = job_runs_.NextId();
  Result<LaunchPlan> plan = local_jobs_->Plan(id, Engine::Submitted(request));
  if (!plan.ok()) {
    return FailureReply(400, plan.error().message(), exchange.request_id);
  }
  if (Error error = local_jobs_->Start(id, plan.value()); !error.ok()) {
    return FailureReply(500, error.message(), exchange.request_id);
  }
  return std::nullopt;
}

template <class Engine>
Reply Service::StartRun(const Exchange& exchange) {
  typename Engine::StartRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  if (local_jobs_) {
    if (auto refusal = StartLocally<Engine>(exchange, request)) {
      return *refusal;
    }
  }
  const StoredJobRun& run =
      Engine::Add(job_runs_, request, exchange.now, local_jobs_ != nullptr);
  return SuccessReply(
      Engine::kStarted(run, SnapshotOf(run, exchange.now), exchange.now),
      exchange.request_id);
}

template <class Engine>
Reply Service::GetRun(const Exchange& exchange) {
  datas::GetJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const StoredJobRun* run = job_runs_.Find(Engine::kKind, request.JobRunId);
  if (run == nullptr) {
    return FailureReply(404, "job run not found: " + request.JobRunId,
                        exchange.request_id);
  }
  return SuccessReply(
      Engine::kView(*run, SnapshotOf(*run, exchange.now), exchange.now),
      exchange.request_id);
}

template <class Engine>
Reply Service::ListRuns(const Exchange& exchange) {
  datas::ListJobRunsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  Result<size_t> limit = ListLimit(request.MaxResults);
  if (!limit.ok()) {
    return FailureReply(400, limit.error().message(), exchange.request_id);
  }
  typename Engine::ListBody list;
  list.MaxResults = static_cast<int64_t>(limit.value());
  list.TotalCount = job_runs_.Count(Engine::kKind);
  list.JobRuns.emplace();
  for (const StoredJobRun* run :
       job_runs_.Newest(Engine::kKind, limit.value())) {
    list.JobRuns->push_back(
        Engine::kRow(*run, SnapshotOf(*run, exchange.now), exchange.now));
  }
  return SuccessReply(std::move(list), exchange.request_id);
}

// Both engines name the kind of each run; a run of the other kind is
// refused rather than looked up in the wrong place.
template <class Engine>
Reply Service::CancelRuns(const Exchange& exchange) {
  datas::CancelJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  std::vector<std::string> ids;
  for (const datas::JobRun& entry :
       request.JobRunIds.value_or(std::vector<datas::JobRun>())) {
    if (!entry.JobType.empty() && entry.JobType != Engine::kJobType) {
      return FailureReply(
          400,
          fmt::format("JobType {} of job run {} is not {}", entry.JobType,
                      entry.JobRunId, Engine::kJobType),
          exchange.request_id);
    }
    ids.push_back(entry.JobRunId);
  }
  if (ids.empty()) {
    return FailureReply(400, "JobRunIds is empty", exchange.request_id);
  }
  if (Error error = job_runs_.Cancel(Engine::kKind, ids, config_.life_cycle,
                                     exchange.now);
      !error.ok()) {
    return FailureReply(404, error.message(), exchange.request_id);
  }
  // A local run's state comes from its process, not from the mark the
  // store has just left.
  if (local_jobs_) {
    for (const std::string& id : ids) {
      local_jobs_->Kill(id);
    }
  }
  return SuccessReply(datas::CommonResponseBody{}, exchange.request_id);
}

// Made here, where they are defined: the gate's routes point at each
// engine's actions.
template Reply Service::StartRun<SparkJobRuns>(const Exchange&);
template Reply Service::GetRun<SparkJobRuns>(const Exchange&);
template Reply Service::ListRuns<SparkJobRuns>(const Exchange&);
template Reply Service::CancelRuns<SparkJobRuns>(const Exchange&);
template Reply Service::StartRun<RayJobRuns>(const Exchange&);
template Reply Service::GetRun<RayJobRuns>(const Exchange&);
template Reply Service::ListRuns<RayJobRuns>(const Exchange&);
template Reply Service::CancelRuns<RayJobRuns>(const Exchange&);

Reply Service::DetailWorkspace(const Exchange& exchange) {
  datas::DetailWorkspaceRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  std::vector<ActiveRun> active;
  for (const StoredJobRun& run : job_runs_.All()) {
    const RunPhase phase = SnapshotOf(run, exchange.now).phase;
    if (!IsFinished(phase.state)) {
      active.push_back({.run = &run, .phase = phase});
    }
  }
  return SuccessReply(WorkspaceDetail(config_, created_, exchange.now, active),
                      exchange.request_id);
}

}  // namespace cirrun::emulator
