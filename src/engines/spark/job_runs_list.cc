// The list of Spark job runs.
#include "engines/spark/job_runs_list.h"

#include "console/tab_table.h"

namespace cirrun::engines::spark {

namespace {

// The dash counts are fixed; they do not follow the header words.
constexpr std::array<console::TabColumn, 11> kColumns = {{
    {"ID", "----"},
    {"AppId", "-----"},
    {"AppName", "--------"},
    {"AppStatus", "-------"},
    {"JobRunId", "--------"},
    {"SubmitTime", "---------"},
    {"StartTime", "----------"},
    {"EndTime", "------"},
    {"ReleaseVersion", "--------------"},
    {"ResourceUsage", "--------------"},
    {"GpuResourceUsage", "--------------"},
}};

}  // namespace

void PrintJobRunsTable(
    datas::ListedItems<datas::ListJobRunResponseBodyJobRun>& job_runs) {
  console::PrintTabTable(
      kColumns, job_runs.size(), [&](size_t i, const auto& cells) {
        const datas::ListJobRunResponseBodyJobRun& run = job_runs[i];
        cells(i + 1, run.AppId, run.AppName, run.AppStatus, run.JobRunId,
              run.SubmitTime, run.StartTime, run.EndTime, run.ReleaseVersion,
              run.ResourceUsage, run.GpuResourceUsage);
      });
}

}  // namespace cirrun::engines::spark
