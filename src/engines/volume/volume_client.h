// The tarn engine client: creates, deletes and lists the workspace's
// managed volumes.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/outcome.h"
#include "engines/volume/volume_submit.h"

namespace cirrun::engines::volume {

class CirrunJuiceFsClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunJuiceFsClient(BaseClient base);

  std::string GetAction() override { return submit_.Action; }
  std::string GetHelp() override;
  void InitSubmit() override { submit_ = JuiceFsSubmit(); }
  Error ParseArgs(const std::vector<std::string>& args) override;
  Error Valid() override;
  const ScriptOptions& Script() const override { return submit_.Script; }

  /// Creates the volume the command line describes.
  Result<Outcome> SubmitAndPoll() override;
  /// Deletes the volume named by --delete.
  Result<Outcome> CancelJobRun() override;
  Result<Outcome> ListJobRuns() override;

  /// The parsed command line.
  const JuiceFsSubmit& Submit() const { return submit_; }

 private:
  JuiceFsSubmit submit_;
};

}  // namespace cirrun::engines::volume
