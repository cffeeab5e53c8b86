// The emulator's workspace as the workspace detail shows it.
#pragma once

#include <vector>

#include "api/datas/workspace.h"
#include "emulator/model/clock.h"
#include "emulator/model/job_run_store.h"
#include "emulator/model/life_cycle.h"
#include "emulator/service/emulator_config.h"

namespace cirrun::emulator {

/// Placeholder value of the workspace's Spark password. It opens nothing:
/// it is there so that clients can show that they mask it.
inline constexpr std::string_view kEmulatorSparkPassword =
    "emulator-spark-password";

/// A run that has not finished, in the phase it is in.
struct ActiveRun {
  const StoredJobRun* run = nullptr;
  RunPhase phase;
};

/// A plausible detail of the workspace: fixed quotas, the time since
/// `created`, and the resources that the `active` runs hold at `now`.
datas::DetailWorkspaceResponseData WorkspaceDetail(
    const EmulatorConfig& config, TimePoint created, TimePoint now,
    const std::vector<ActiveRun>& active);

}  // namespace cirrun::emulator
