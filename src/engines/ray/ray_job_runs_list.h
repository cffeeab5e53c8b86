// The list of Ray job runs.
#pragma once

#include <array>

#include "api/datas/job_run.h"
#include "api/datas/ray_submit.h"
#include "console/tab_table.h"
#include "engines/job_run_commands.h"
#include "engines/list_command.h"

namespace cirrun::engines::ray {

/// The Ray job runs as a ListView: a tab table numbered from 1.
struct RayJobRunsList {
  using Request = datas::ListJobRunsRequest;
  // The client's own log line is the only one a failed Ray list writes.
  static constexpr ListTexts kTexts =
      JobRunsListTexts("ListRayJobRuns", nullptr);
  static constexpr auto kList = &datas::ListRayJobRspData::JobRuns;
  // The dash counts are fixed; they do not follow the header words.
  static constexpr auto kColumns =
      JoinColumns(std::array<console::TabColumn, 3>{{{"JobId", "-----"},
                                                     {"JobName", "--------"},
                                                     {"AppStatus", "-------"}}},
                  kJobRunTimeAndUsageColumns);
  static void Row(const datas::GetRayJobRunRspData& run, const auto& cells) {
    cells(run.JobRunId, run.Name, run.State, run.SubmitTime, run.StartTime,
          run.EndTime, run.ReleaseVersion, run.ResourceUsage,
          run.GpuResourceUsage);
  }
};

}  // namespace cirrun::engines::ray
