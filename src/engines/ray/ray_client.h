// The ray engine client.
#pragma once

#include <utility>

#include "engines/base_client.h"
#include "engines/ray/ray_usage.h"
#include "engines/unbuilt_engine_client.h"

namespace cirrun::engines::ray {

// Answers with its usage block; its commands come in a later build.
class CirrunRayClient : public UnbuiltEngineClient {
 public:
  explicit CirrunRayClient(BaseClient base)
      : UnbuiltEngineClient(std::move(base), "ray", kRayUsage) {}
};

}  // namespace cirrun::engines::ray
