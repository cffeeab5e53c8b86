// Who the emulated service is: its key, region, workspace and pacing.
#pragma once

#include <string>

#include "emulator/life_cycle.h"
#include "emulator/signature_check.h"

namespace cirrun::emulator {

struct EmulatorConfig {
  AccessKey access_key;
  std::string region;
  std::string workspace_id;
  /// The text GetClientVersion answers.
  std::string latest_version = "1.2.0";
  LifeCycle life_cycle;
};

}  // namespace cirrun::emulator
