// The tarn engine client: creates, deletes and lists the workspace's
// managed volumes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/volume/volume_submit.h"

namespace cirrun::engines::volume {

class CirrunJuiceFsClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunJuiceFsClient(BaseClient base) : BaseClient(std::move(base)) {}

  /// Deletes the volume named by --delete.
  Error CancelJobRun() override;
  std::string GetAction() override;
  std::string GetHelp() override;
  void InitSubmit() override;
  Error ListJobRuns() override;
  Error ParseArgs(const std::vector<std::string>& args) override;
  /// Creates a volume.
  Error SubmitAndPoll() override;
  Error Valid() override;

  /// The parsed command line.
  const volume::JuiceFsSubmit& Submit() const { return JuiceFsSubmit_; }

 private:
  volume::JuiceFsSubmit JuiceFsSubmit_;
};

}  // namespace cirrun::engines::volume
