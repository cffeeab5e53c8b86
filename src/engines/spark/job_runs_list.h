// The list of Spark job runs.
#pragma once

#include <array>

#include "api/datas/job_run.h"
#include "api/datas/spark_submit.h"
#include "console/tab_table.h"
#include "engines/job_run_commands.h"
#include "engines/list_command.h"
#include "engines/spark/messages.h"

namespace cirrun::engines::spark {

/// The Spark job runs as a ListView: a tab table numbered from 1.
struct SparkJobRunsList {
  using Request = datas::ListJobRunsRequest;
  static constexpr ListTexts kTexts =
      JobRunsListTexts("ListJobRuns", kListFailedLog);
  static constexpr auto kList = &datas::ListJobRunsResponseBody::JobRuns;
  // The dash counts are fixed; they do not follow the header words.
  static constexpr auto kColumns =
      JoinColumns(std::array<console::TabColumn, 4>{{{"AppId", "-----"},
                                                     {"AppName", "--------"},
                                                     {"AppStatus", "-------"},
                                                     {"JobRunId", "--------"}}},
                  kJobRunTimeAndUsageColumns);
  static void Row(const datas::ListJobRunResponseBodyJobRun& run,
                  const auto& cells) {
    cells(run.AppId, run.AppName, run.AppStatus, run.JobRunId, run.SubmitTime,
          run.StartTime, run.EndTime, run.ReleaseVersion, run.ResourceUsage,
          run.GpuResourceUsage);
  }
};

}  // namespace cirrun::engines::spark
