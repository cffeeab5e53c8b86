// The sync engine client: starts and lists jobs that copy data between a
// volume and the object store.
#pragma once

#include "common/error.h"
#include "engines/engine_client.h"
#include "engines/sync/sync_job_submit.h"
#include "engines/sync/sync_usage.h"

namespace cirrun::engines::sync {

class CirrunJuiceFsSyncJobClient
    : public EngineClient<SyncJobSubmit, ParseSyncJobArgs, ValidSyncJobSubmit,
                          kSyncUsage> {
 public:
  using EngineClient::EngineClient;

  Error ListJobRuns() override;
  /// Starts a sync job; it is not watched afterwards.
  Error SubmitAndPoll() override;
};

}  // namespace cirrun::engines::sync
