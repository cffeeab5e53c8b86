// What sets the Ray engine's job-run commands apart from Spark's.
#pragma once

#include <array>

#include "api/datas/ray_submit.h"
#include "engines/commands/job_run_commands.h"
#include "engines/commands/job_runs_list.h"
#include "engines/ray/messages.h"

namespace cirrun::engines::ray {

/// The Ray engine as a JobRunEngine: a submit shows the reply body as
/// received and then the judged reply, the detail view logs the decoded
/// reply before judging it, and failures leave only the client's own log
/// lines. Every Ray job runs on release 2.30.0.
struct RayJobRuns {
  using SubmitData = datas::RaySubmitData;
  using StartRequest = datas::SubmitRayJobRequest;
  using StartReply = datas::SubmitRayJobRsp;
  using JobRunReply = datas::GetRayJobRunRsp;
  static constexpr JobRunWire kWire = {
      "StartRayJobRun", "GetRayJobRun", "CancelRayJobRun",
      "ListRayJobRuns", "ray",          "2.30.0"};
  static constexpr JobRunTexts kTexts = {
      .submit_shows_reply = true,
      .detail_result_log = kResultLog,
      .resume_engine_option = "--engine ray "};
  static constexpr auto kRequestSubmitData =
      &datas::SubmitRayJobRequest::RaySubmitData;
  static constexpr auto kStartedSubmitData =
      &datas::SubmitRayJobRspData::RaySubmitData;
  static constexpr auto kRunSubmitData =
      &datas::GetRayJobRunRspData::RaySubmitData;
  static constexpr auto kListed = &datas::ListRayJobRspData::JobRuns;
  static constexpr auto kListColumns =
      std::to_array<JobRunsColumn<datas::GetRayJobRunRspData>>(
          {{{"JobId", "-----"}, &datas::GetRayJobRunRspData::JobRunId},
           {{"JobName", "--------"}, &datas::GetRayJobRunRspData::Name},
           {{"AppStatus", "-------"}, &datas::GetRayJobRunRspData::State}});
};

}  // namespace cirrun::engines::ray
