// The one access key the emulated service accepts.
#pragma once

#include <string>

namespace cirrun::emulator {

/// Requests must be signed with it; local job runs never see its secret.
struct AccessKey {
  std::string id;
  std::string secret;
};

}  // namespace cirrun::emulator
