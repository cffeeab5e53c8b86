// The sync engine's actions: a job's start and the list.
#include "engines/sync/sync_client.h"

#include <utility>

#include "api/datas/juice_fs_sync.h"
#include "engines/commands/list_command.h"
#include "engines/commands/shown_call.h"
#include "engines/engine_names.h"
#include "engines/options/strict_args.h"
#include "engines/sync/sync_jobs_list.h"
#include "engines/sync/sync_options.h"
#include "engines/sync/sync_usage.h"

namespace cirrun::engines::sync {

CirrunJuiceFsSyncJobClient::CirrunJuiceFsSyncJobClient(BaseClient base)
    : BaseClient(std::move(base)) {}

std::string CirrunJuiceFsSyncJobClient::GetHelp() {
  return std::string(kSyncUsage);
}

Error CirrunJuiceFsSyncJobClient::ParseArgs(
    const std::vector<std::string>& args) {
  if (!Strict) {
    return ParseSyncJobArgs(submit_, args);
  }
  const StrictArgs strict = StrictArgsFor(kSyncEngine, HandledOptions());
  return ParseSyncJobArgs(submit_, args, &strict);
}

Error CirrunJuiceFsSyncJobClient::Valid() {
  if (Error checked = ThenScriptChecks(ValidSyncJobSubmit(submit_), submit_);
      !checked.ok()) {
    return checked;
  }
  return TakeSyncSecretFiles(submit_);
}

Result<Outcome> CirrunJuiceFsSyncJobClient::SubmitAndPoll() {
  // A copy: the parsed command line stays as it was given.
  datas::CreateJuiceFsSyncJobRequest request =
      submit_.CreateJuiceFsSyncJobRequest;
  SetWorkspaceAndKeys(request);
  return SendShowingBody<datas::JuiceFsSyncJobIdRspData>(
      *this, "CreateJuiceFsJob", request);
}

Result<Outcome> CirrunJuiceFsSyncJobClient::ListJobRuns() {
  return ListAndPrint<SyncJobsList>(*this, submit_.MaxResults);
}

}  // namespace cirrun::engines::sync
