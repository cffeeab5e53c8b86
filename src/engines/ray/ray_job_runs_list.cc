// The list of Ray job runs.
#include "engines/ray/ray_job_runs_list.h"

#include "console/tab_table.h"

namespace cirrun::engines::ray {

namespace {

// The dash counts are fixed; they do not follow the header words.
constexpr std::array<console::TabColumn, 10> kColumns = {{
    {"ID", "----"},
    {"JobId", "-----"},
    {"JobName", "--------"},
    {"AppStatus", "-------"},
    {"SubmitTime", "---------"},
    {"StartTime", "----------"},
    {"EndTime", "------"},
    {"ReleaseVersion", "--------------"},
    {"ResourceUsage", "--------------"},
    {"GpuResourceUsage", "--------------"},
}};

}  // namespace

void PrintRayJobRunsTable(
    datas::ListedItems<datas::GetRayJobRunRspData>& job_runs) {
  console::PrintTabTable(
      kColumns, job_runs.size(), [&](size_t i, const auto& cells) {
        const datas::GetRayJobRunRspData& run = job_runs[i];
        cells(i + 1, run.JobRunId, run.Name, run.State, run.SubmitTime,
              run.StartTime, run.EndTime, run.ReleaseVersion, run.ResourceUsage,
              run.GpuResourceUsage);
      });
}

}  // namespace cirrun::engines::ray
