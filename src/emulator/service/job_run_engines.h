// What the job-run actions of Spark and Ray differ in: each engine's
// requests, how a submission is stored, and the records that show a run.
#pragma once

#include <string_view>
#include <utility>

#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "emulator/model/clock.h"
#include "emulator/model/job_run_store.h"
#include "emulator/model/life_cycle.h"
#include "emulator/model/run_snapshot.h"
#include "emulator/service/job_run_views.h"

namespace cirrun::emulator {

struct SparkJobRuns {
  static constexpr JobKind kKind = JobKind::kSpark;
  /// The JobType a cancel request may name its runs with.
  static constexpr std::string_view kJobType = "spark";
  using StartRequest = datas::StartJobRunRequest;
  using ListBody = datas::ListJobRunsResponseBody;

  static const datas::SparkSubmitData& Submitted(const StartRequest& request) {
    return request.SparkSubmitData;
  }
  static const StoredJobRun& Add(JobRunStore& store, StartRequest& request,
                                 TimePoint now, bool local) {
    return store.AddSpark(std::move(request.Base.WorkspaceId),
                          std::move(request.ReleaseVersion),
                          std::move(request.SparkSubmitData), now, local);
  }
  /// The reply to a submission, to a get, and one row of the list.
  static constexpr auto& kStarted = SparkJobRunView;
  static constexpr auto& kView = SparkJobRunView;
  static constexpr auto& kRow = SparkJobRunRow;
};

struct RayJobRuns {
  static constexpr JobKind kKind = JobKind::kRay;
  static constexpr std::string_view kJobType = "ray";
  using StartRequest = datas::SubmitRayJobRequest;
  using ListBody = datas::ListRayJobRspData;

  static const datas::RaySubmitData& Submitted(const StartRequest& request) {
    return request.RaySubmitData;
  }
  static const StoredJobRun& Add(JobRunStore& store, StartRequest& request,
                                 TimePoint now, bool local) {
    return store.AddRay(std::move(request.Base.WorkspaceId),
                        std::move(request.ReleaseVersion),
                        std::move(request.RaySubmitData), now, local);
  }
  static constexpr auto& kStarted = RaySubmitView;
  static constexpr auto& kView = RayJobRunView;
  static constexpr auto& kRow = RayJobRunView;
};

}  // namespace cirrun::emulator
