// What sets the Spark engine's job-run commands apart from Ray's.
#pragma once

#include "api/datas/spark_submit.h"
#include "engines/job_run_commands.h"
#include "engines/spark/messages.h"

namespace cirrun::engines::spark {

/// The Spark engine as a JobRunEngine: it logs the start request and each
/// failure, and shows the run's state in the submit table.
struct SparkJobRuns
    : JobRunRecords<datas::SparkSubmitData, datas::StartJobRunRequest,
                    datas::GetJobRunResponse, datas::GetJobRunResponse> {
  // The service runs every submitted application on release 3.4.3.
  static constexpr JobRunWire kWire = {"StartJobRun", "GetJobRun",
                                       "CancelJobRun", "spark", "3.4.3"};
  static constexpr JobRunTexts kTexts = {
      .start_request_log = kStartRunRequestLog,
      .start_failed_log = kStartJobRunFailedLog,
      .submit_state_label = kLabelResourceState,
      .get_failed_log = kGetJobRunFailedLog,
      .kill_failed_log = kKillFailedLog};
  static constexpr auto kStartData = &StartRequest::SparkSubmitData;
  static const SubmitData& SubmitDataOf(
      const datas::GetJobRunResponseBodyJobRun& run) {
    return run.SparkSubmitData;
  }
};

}  // namespace cirrun::engines::spark
