// Fixed quotas and live usage of the emulator's one workspace.
#include "emulator/service/workspace_detail.h"

#include <chrono>
#include <string>

#include "emulator/model/time_text.h"
#include "emulator/service/job_run_views.h"

namespace cirrun::emulator {
namespace {

// Fills one reply record from constants, the configuration and two sums over the unfinished runs.
// The sums are taken first because each appears twice, in the nested WorkspaceData and in the
// outer record, and the two places must agree.
constexpr int64_t kCuQuota = 64;
constexpr int64_t kGpuQuota = 8;

}  // namespace

datas::DetailWorkspaceResponseData WorkspaceDetail(
    const EmulatorConfig& config, TimePoint created, TimePoint now,
    const std::vector<ActiveRun>& active) {
  int64_t cu_used = 0;
  int64_t gpu_used = 0;
  // Each entry's run must be set, since it is dereferenced here although it defaults to null. An
  // empty list leaves both sums at 0.
  for (const ActiveRun& entry : active) {
    cu_used += CuUsage(*entry.run, entry.phase);
    gpu_used += GpuUsage(*entry.run, entry.phase);
  }
  const std::string& id = config.workspace_id;
  datas::DetailWorkspaceResponseData detail;
  // RunningTime drops fractions of a second, so 90.9 s becomes 90. The fixed and elastic shares
  // are 32 each and add up to the quota of 64; an odd quota would lose one unit to the integer
  // division.
  detail.WorkspaceData = {
      .WorkspaceId = id,
      .WorkspaceName = "emulator-" + id,
      .Status = "RUNNING",
      .PaymentType = "PostPaid",
      .CreateTime = FormatTime(created),
      .RunningTime =
          std::chrono::duration_cast<std::chrono::seconds>(now - created)
              .count(),
      .AccountId = "100000000001",
      .Region = config.region,
      .ResourceSpec = kCuQuota,
      .FixedResourceSpec = kCuQuota / 2,
      .ElasticResourceSpec = kCuQuota / 2,
      .ElasticResourceInstanceId = "eri-" + id,
      .ElasticResourceStatus = "RUNNING",
      .ComputeUnit = "CU",
      .HistoryServer = "http://spark-history.cirrun.test/" + id,
      .AllocatedResources = cu_used,
      .GpuType = "T4",
      .GpuResourceSpec = kGpuQuota,
      .AllocatedGpuResources = gpu_used,
      .GrafanaDashboard = "http://grafana.cirrun.test/d/" + id,
  };
  detail.SparkUser = "spark";
  detail.SparkPassword = std::string(kEmulatorSparkPassword);
  detail.EndPoint = "http://spark-" + id + ".cirrun.test";
  detail.UsedResources = cu_used;
  detail.UsedGpuResources = gpu_used;
  detail.MaxCu = kCuQuota;
  detail.T4MaxCu = kCuQuota;
  detail.V100MaxCu = 0;
  detail.T4MaxGpu = kGpuQuota;
  detail.V100MaxGpu = 0;
  detail.MinCu = 1;
  // Depends on there being an active run, not on the sums.
  detail.RunningJob = !active.empty();
  return detail;
}

}  // namespace cirrun::emulator
