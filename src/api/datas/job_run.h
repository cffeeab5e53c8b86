// Wire records of the job-run requests the Spark and Ray engines share: one
// job run, the list, and the cancel of several runs.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

struct GetJobRunRequest {
  BaseRequestData Base;
  std::string JobRunId;

  static constexpr auto Fields() {
    return std::make_tuple(Embedded("BaseRequestData", &GetJobRunRequest::Base),
                           Field("JobRunId", &GetJobRunRequest::JobRunId));
  }
};

struct ListJobRunsRequest {
  BaseRequestData Base;
  int64_t MaxResults = 0;

  static constexpr auto Fields() {
    return std::make_tuple(
        Embedded("BaseRequestData", &ListJobRunsRequest::Base),
        Field("MaxResults", &ListJobRunsRequest::MaxResults,
              FieldKind::kOmitEmpty));
  }
};

/// One job run to cancel.
struct JobRun {
  std::string JobRunId;
  std::string JobType;

  static constexpr auto Fields() {
    return std::make_tuple(
        Field("JobRunId", &JobRun::JobRunId, FieldKind::kOmitEmpty),
        Field("JobType", &JobRun::JobType, FieldKind::kOmitEmpty));
  }
};

struct CancelJobRunRequest {
  BaseRequestData Base;
  Slice<JobRun> JobRunIds;

  static constexpr auto Fields() {
    return std::make_tuple(
        Embedded("BaseRequestData", &CancelJobRunRequest::Base),
        Field("JobRunIds", &CancelJobRunRequest::JobRunIds));
  }
};

}  // namespace cirrun::datas
