// The detail table of one job run, which the Spark and Ray engines share.
#pragma once

#include <string>

#include "console/property_table.h"
#include "engines/messages.h"

namespace cirrun::engines {

/// Prints `run` (a Spark or Ray job run record) as a borderless property
/// table: id, name, workspace, state, the three times, the web UI, the Ray
/// log address when the record has one, release and resource usage.
template <class JobRun>
void PrintJobRunTable(const JobRun& run) {
  console::PropertyTable table(console::TableStyle::kBorderless);
  table.AppendRow(kLabelJobRunId, run.JobRunId);
  table.AppendRow(kLabelJobName, run.Name);
  table.AppendRow(kLabelWorkSpace, run.WorkspaceId);
  table.AppendRow(kLabelState, run.State);
  table.AppendRow(kLabelSubmitTime, run.SubmitTime);
  table.AppendRow(kLabelStartTime, run.StartTime);
  table.AppendRow(kLabelEndTime, run.EndTime);
  table.AppendRow(kLabelWebUi, run.WebUI);
  if constexpr (requires { run.RayLog; }) {
    table.AppendRow(kLabelRayLog, run.RayLog);
  }
  table.AppendRow(kLabelReleaseVersion, run.ReleaseVersion);
  table.AppendRow(kLabelResourceUsage, std::to_string(run.ResourceUsage));
  table.AppendRow(kLabelGpuResourceUsage, std::to_string(run.GpuResourceUsage));
  table.Print();
}

}  // namespace cirrun::engines
