// The tarn engine client.
#pragma once

#include <utility>

#include "engines/base_client.h"
#include "engines/unbuilt_engine_client.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::engines::volume {

// Answers with its usage block; its commands come in a later build.
class CirrunJuiceFsClient : public UnbuiltEngineClient {
 public:
  explicit CirrunJuiceFsClient(BaseClient base)
      : UnbuiltEngineClient(std::move(base), "tarn", kVolumeUsage) {}
};

}  // namespace cirrun::engines::volume
