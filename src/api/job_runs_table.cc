// The aligned text table of Spark job runs.
#include "api/job_runs_table.h"

#include <fmt/format.h>

#include "console/tab_aligned_list.h"

namespace cirrun::api {

namespace {

constexpr std::string_view kHeader =
    "ID\tAppId\tAppName\tAppStatus\tJobRunId\tSubmitTime\tStartTime\tEndTime\t"
    "ReleaseVersion\tResourceUsage\tGpuResourceUsage\t\n";
// The dash counts are fixed; they do not follow the header words.
constexpr std::string_view kUnderline =
    "----\t-----\t--------\t-------\t--------\t---------\t----------\t------\t"
    "--------------\t--------------\t--------------\t\n";

}  // namespace

std::string PrintJobRunsTable(
    const std::vector<datas::ListJobRunResponseBodyJobRun>& job_runs) {
  std::string text(kHeader);
  text += kUnderline;
  for (size_t i = 0; i < job_runs.size(); ++i) {
    const datas::ListJobRunResponseBodyJobRun& run = job_runs[i];
    text += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t\n", i + 1,
                        run.AppId, run.AppName, run.AppStatus, run.JobRunId,
                        run.SubmitTime, run.StartTime, run.EndTime,
                        run.ReleaseVersion, run.ResourceUsage,
                        run.GpuResourceUsage);
  }
  return console::AlignTabbed(text);
}

}  // namespace cirrun::api
