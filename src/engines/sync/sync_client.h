// The sync engine client: starts and lists jobs that copy data between a
// volume and the object store.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/sync/sync_job_submit.h"

namespace cirrun::engines::sync {

class CirrunJuiceFsSyncJobClient : public BaseClient,
                                   public CirrunClientInterface {
 public:
  explicit CirrunJuiceFsSyncJobClient(BaseClient base)
      : BaseClient(std::move(base)) {}

  std::string GetAction() override;
  std::string GetHelp() override;
  void InitSubmit() override;
  Error ListJobRuns() override;
  Error ParseArgs(const std::vector<std::string>& args) override;
  /// Starts a sync job; it is not watched afterwards.
  Error SubmitAndPoll() override;
  Error Valid() override;

  /// The parsed command line.
  const sync::SyncJobSubmit& Submit() const { return SyncJobSubmit_; }

 private:
  sync::SyncJobSubmit SyncJobSubmit_;
};

}  // namespace cirrun::engines::sync
