// The sync engine client: starts and lists jobs that copy data between a
// volume and the object store.
#pragma once

#include <string_view>

#include "api/datas/juice_fs_sync.h"
#include "engines/creating_client.h"
#include "engines/engine_client.h"
#include "engines/listing_client.h"
#include "engines/sync/sync_job_submit.h"
#include "engines/sync/sync_jobs_list.h"
#include "engines/sync/sync_usage.h"

namespace cirrun::engines::sync {

/// The action a sync job is started under.
inline constexpr std::string_view kStartSyncJobAction = "CreateJuiceFsJob";

/// A submit starts the job the command line describes; it is not watched
/// afterwards.
using CirrunJuiceFsSyncJobClient =
    CreatingClient<ListingClient<EngineClient<SyncJobSubmit, ParseSyncJobArgs,
                                              ValidSyncJobSubmit, kSyncUsage>,
                                 SyncJobsList>,
                   &SyncJobSubmit::CreateJuiceFsSyncJobRequest,
                   kStartSyncJobAction, datas::JuiceFsSyncJobIdRspData>;

}  // namespace cirrun::engines::sync
