// What sets the Ray engine's job-run commands apart from Spark's.
#pragma once

#include "api/datas/ray_submit.h"
#include "engines/job_run_commands.h"
#include "engines/ray/messages.h"

namespace cirrun::engines::ray {

/// The Ray engine as a JobRunEngine: a submit shows the reply body as
/// received and then the judged reply, the detail view logs the decoded
/// reply before judging it, and failures leave only the client's own log
/// lines. Every Ray job runs on release 2.30.0.
struct RayJobRuns
    : JobRunRecords<datas::RaySubmitData, datas::SubmitRayJobRequest,
                    datas::SubmitRayJobRsp, datas::GetRayJobRunRsp> {
  static constexpr JobRunWire kWire = {"StartRayJobRun", "GetRayJobRun",
                                       "CancelRayJobRun", "ray", "2.30.0"};
  static constexpr JobRunTexts kTexts = {.submit_shows_reply = true,
                                         .detail_result_log = kResultLog};
  static constexpr auto kStartData = &StartRequest::RaySubmitData;
  // The submit's reply and the detail's name the run in two records.
  static const SubmitData& SubmitDataOf(const auto& run) {
    return run.RaySubmitData;
  }
};

}  // namespace cirrun::engines::ray
