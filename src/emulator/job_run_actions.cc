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
#include "emulator/emulator.h"
#include "emulator/job_run_views.h"
#include "emulator/list_limit.h"
#include "emulator/workspace_detail.h"

namespace cirrun::emulator {
namespace {

Reply JobRunNotFound(const std::string& id, const std::string& request_id) {
  return FailureReply(404, "job run not found: " + id, request_id);
}

}  // namespace

Reply Emulator::StartJobRun(const Exchange& exchange) {
  datas::StartJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const StoredJobRun& run = job_runs_.AddSpark(
      std::move(request.Base.WorkspaceId), std::move(request.ReleaseVersion),
      std::move(request.SparkSubmitData), exchange.now);
  return SuccessReply(SparkJobRunView(run, config_.life_cycle, exchange.now),
                      exchange.request_id);
}

Reply Emulator::GetJobRun(const Exchange& exchange) {
  datas::GetJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const StoredJobRun* run = job_runs_.Find(JobKind::kSpark, request.JobRunId);
  if (run == nullptr) {
    return JobRunNotFound(request.JobRunId, exchange.request_id);
  }
  return SuccessReply(SparkJobRunView(*run, config_.life_cycle, exchange.now),
                      exchange.request_id);
}

Reply Emulator::ListJobRuns(const Exchange& exchange) {
  datas::ListJobRunsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  Result<size_t> limit = ListLimit(request.MaxResults);
  if (!limit.ok()) {
    return FailureReply(400, limit.error().message(), exchange.request_id);
  }
  datas::ListJobRunsResponseBody list{
      .JobRuns = std::vector<datas::ListJobRunResponseBodyJobRun>(),
      .MaxResults = static_cast<int64_t>(limit.value()),
      .TotalCount = job_runs_.Count(JobKind::kSpark)};
  for (const StoredJobRun* run :
       job_runs_.Newest(JobKind::kSpark, limit.value())) {
    list.JobRuns->push_back(
        SparkJobRunRow(*run, config_.life_cycle, exchange.now));
  }
  return SuccessReply(std::move(list), exchange.request_id);
}

Reply Emulator::CancelJobRun(const Exchange& exchange) {
  return Cancel(exchange, JobKind::kSpark);
}

Reply Emulator::StartRayJobRun(const Exchange& exchange) {
  datas::SubmitRayJobRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const StoredJobRun& run = job_runs_.AddRay(
      std::move(request.Base.WorkspaceId), std::move(request.ReleaseVersion),
      std::move(request.RaySubmitData), exchange.now);
  return SuccessReply(RaySubmitView(run, config_.life_cycle, exchange.now),
                      exchange.request_id);
}

Reply Emulator::GetRayJobRun(const Exchange& exchange) {
  datas::GetJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const StoredJobRun* run = job_runs_.Find(JobKind::kRay, request.JobRunId);
  if (run == nullptr) {
    return JobRunNotFound(request.JobRunId, exchange.request_id);
  }
  return SuccessReply(RayJobRunView(*run, config_.life_cycle, exchange.now),
                      exchange.request_id);
}

Reply Emulator::ListRayJobRuns(const Exchange& exchange) {
  datas::ListJobRunsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  Result<size_t> limit = ListLimit(request.MaxResults);
  if (!limit.ok()) {
    return FailureReply(400, limit.error().message(), exchange.request_id);
  }
  datas::ListRayJobRspData list{
      .MaxResults = static_cast<int64_t>(limit.value()),
      .TotalCount = job_runs_.Count(JobKind::kRay),
      .JobRuns = std::vector<datas::GetRayJobRunRspData>()};
  for (const StoredJobRun* run :
       job_runs_.Newest(JobKind::kRay, limit.value())) {
    list.JobRuns->push_back(
        RayJobRunView(*run, config_.life_cycle, exchange.now));
  }
  return SuccessReply(std::move(list), exchange.request_id);
}

Reply Emulator::CancelRayJobRun(const Exchange& exchange) {
  return Cancel(exchange, JobKind::kRay);
}

// Both engines name the kind of each run; a run of the other kind is
// refused rather than looked up in the wrong place.
Reply Emulator::Cancel(const Exchange& exchange, JobKind kind) {
  datas::CancelJobRunRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  const std::string_view job_type = kind == JobKind::kSpark ? "spark" : "ray";
  std::vector<std::string> ids;
  for (const datas::JobRun& entry :
       request.JobRunIds.value_or(std::vector<datas::JobRun>())) {
    if (!entry.JobType.empty() && entry.JobType != job_type) {
      return FailureReply(400,
                          fmt::format("JobType {} of job run {} is not {}",
                                      entry.JobType, entry.JobRunId, job_type),
                          exchange.request_id);
    }
    ids.push_back(entry.JobRunId);
  }
  if (ids.empty()) {
    return FailureReply(400, "JobRunIds is empty", exchange.request_id);
  }
  if (Error error =
          job_runs_.Cancel(kind, ids, config_.life_cycle, exchange.now);
      !error.ok()) {
    return FailureReply(404, error.message(), exchange.request_id);
  }
  return SuccessReply(datas::CommonResponseBody{}, exchange.request_id);
}

Reply Emulator::DetailWorkspace(const Exchange& exchange) {
  datas::DetailWorkspaceRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  return SuccessReply(
      WorkspaceDetail(config_, created_, exchange.now,
                      job_runs_.Active(config_.life_cycle, exchange.now)),
      exchange.request_id);
}

}  // namespace cirrun::emulator
