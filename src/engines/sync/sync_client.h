// The sync engine client.
#pragma once

#include <utility>

#include "engines/base_client.h"
#include "engines/sync/sync_usage.h"
#include "engines/unbuilt_engine_client.h"

namespace cirrun::engines::sync {

// Answers with its usage block; its commands come in a later build.
class CirrunJuiceFsSyncJobClient : public UnbuiltEngineClient {
 public:
  explicit CirrunJuiceFsSyncJobClient(BaseClient base)
      : UnbuiltEngineClient(std::move(base), "sync", kSyncUsage) {}
};

}  // namespace cirrun::engines::sync
