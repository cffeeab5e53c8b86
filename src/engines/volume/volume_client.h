// The tarn engine client: creates, deletes and lists the workspace's
// managed volumes.
#pragma once

#include <string_view>

#include "api/datas/juice_fs.h"
#include "common/error.h"
#include "engines/creating_client.h"
#include "engines/engine_client.h"
#include "engines/listing_client.h"
#include "engines/volume/juice_fs_list.h"
#include "engines/volume/volume_submit.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::engines::volume {

/// The action a volume is created under.
inline constexpr std::string_view kCreateJuiceFsAction = "CreateJuiceFs";

/// The request that creates the volume `submit` describes, but for the
/// workspace and keys.
datas::CreateJuiceFsRequest CreateJuiceFsRequestOf(const JuiceFsSubmit& submit);

/// A submit creates a volume.
class CirrunJuiceFsClient
    : public CreatingClient<
          ListingClient<EngineClient<JuiceFsSubmit, ParseJuiceFsArgs,
                                     ValidJuiceFsSubmit, kVolumeUsage>,
                        JuiceFsList>,
          CreateJuiceFsRequestOf, kCreateJuiceFsAction,
          datas::JuiceFsIdRspData> {
 public:
  using CreatingClient::CreatingClient;

  /// Deletes the volume named by --delete.
  Error CancelJobRun() override;
};

}  // namespace cirrun::engines::volume
