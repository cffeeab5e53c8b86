// The tarn engine client: creates, deletes and lists the workspace's
// managed volumes.
#pragma once

#include "common/error.h"
#include "engines/engine_client.h"
#include "engines/volume/volume_submit.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::engines::volume {

class CirrunJuiceFsClient
    : public EngineClient<JuiceFsSubmit, ParseJuiceFsArgs, ValidJuiceFsSubmit,
                          kVolumeUsage> {
 public:
  using EngineClient::EngineClient;

  /// Deletes the volume named by --delete.
  Error CancelJobRun() override;
  Error ListJobRuns() override;
  /// Creates a volume.
  Error SubmitAndPoll() override;
};

}  // namespace cirrun::engines::volume
