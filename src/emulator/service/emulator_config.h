// Who the emulated service is: its key, region, workspace and pacing.
#pragma once

#include <optional>
#include <string>

#include "emulator/local/local_jobs.h"
#include "emulator/model/life_cycle.h"
#include "emulator/service/access_key.h"

namespace cirrun::emulator {

struct EmulatorConfig {
  AccessKey access_key;
  std::string region;
  std::string workspace_id;
  /// The text GetClientVersion answers.
  std::string latest_version = "1.2.0";
  LifeCycle life_cycle;
  /// Set (--run-jobs): job runs are executed as local processes instead of
  /// following `life_cycle`.
  std::optional<LocalJobsSettings> run_jobs;
};

}  // namespace cirrun::emulator
