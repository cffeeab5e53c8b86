// The sync engine client: starts and lists jobs that copy data between a
// volume and the object store.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/outcome.h"
#include "engines/sync/sync_job_submit.h"

namespace cirrun::engines::sync {

class CirrunJuiceFsSyncJobClient : public BaseClient,
                                   public CirrunClientInterface {
 public:
  explicit CirrunJuiceFsSyncJobClient(BaseClient base);

  std::string GetAction() override { return submit_.Action; }
  std::string GetHelp() override;
  void InitSubmit() override { submit_ = SyncJobSubmit(); }
  Error ParseArgs(const std::vector<std::string>& args) override;
  Error Valid() override;
  const ScriptOptions& Script() const override { return submit_.Script; }

  /// Starts the job the command line describes; it is not watched
  /// afterwards.
  Result<Outcome> SubmitAndPoll() override;
  Result<Outcome> ListJobRuns() override;

  /// The parsed command line.
  const SyncJobSubmit& Submit() const { return submit_; }

 private:
  SyncJobSubmit submit_;
};

}  // namespace cirrun::engines::sync
