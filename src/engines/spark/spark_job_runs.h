// What sets the Spark engine's job-run commands apart from Ray's.
#pragma once

#include <array>

#include "api/datas/spark_submit.h"
#include "engines/commands/job_run_commands.h"
#include "engines/commands/job_runs_list.h"
#include "engines/spark/messages.h"

namespace cirrun::engines::spark {

/// The Spark engine as a JobRunEngine: it logs the start request and each
/// failure, and shows the run's state in the submit table. Its list names
/// each run's application.
struct SparkJobRuns {
  using SubmitData = datas::SparkSubmitData;
  using StartRequest = datas::StartJobRunRequest;
  // A start reply carries the run as a read does.
  using StartReply = datas::GetJobRunResponse;
  using JobRunReply = datas::GetJobRunResponse;
  // The service runs every submitted application on release 3.4.3.
  static constexpr JobRunWire kWire = {"StartJobRun",  "GetJobRun",
                                       "CancelJobRun", "ListJobRuns",
                                       "spark",        "3.4.3"};
  static constexpr JobRunTexts kTexts = {
      .start_request_log = kStartRunRequestLog,
      .start_failed_log = kStartJobRunFailedLog,
      .submit_state_label = kLabelResourceState,
      .get_failed_log = kGetJobRunFailedLog,
      .kill_failed_log = kKillFailedLog,
      .list_failed_log = kListFailedLog,
      .resume_engine_option = ""};
  static constexpr auto kRequestSubmitData =
      &datas::StartJobRunRequest::SparkSubmitData;
  static constexpr auto kStartedSubmitData =
      &datas::GetJobRunResponseBodyJobRun::SparkSubmitData;
  static constexpr auto kRunSubmitData = kStartedSubmitData;
  using ListedRun = datas::ListJobRunResponseBodyJobRun;
  static constexpr auto kListed = &datas::ListJobRunsResponseBody::JobRuns;
  static constexpr auto kListColumns = std::to_array<JobRunsColumn<ListedRun>>(
      {{{"AppId", "-----"}, &ListedRun::AppId},
       {{"AppName", "--------"}, &ListedRun::AppName},
       {{"AppStatus", "-------"}, &ListedRun::AppStatus},
       {{"JobRunId", "--------"}, &ListedRun::JobRunId}});
};

}  // namespace cirrun::engines::spark
