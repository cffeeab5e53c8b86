// The tarn engine's list of managed volumes.
#pragma once

#include <array>

#include "api/datas/juice_fs.h"
#include "common/mask.h"
#include "console/tab_table.h"
#include "engines/commands/list_command.h"
#include "engines/volume/messages.h"

namespace cirrun::engines::volume {

/// The managed volumes as a ListView.
struct JuiceFsList {
  using Request = datas::ListJuiceFsRequest;
  static constexpr ListTexts kTexts = {"ListJuiceFs",
                                       kVolumeListStartLog,
                                       nullptr,
                                       kVolumeListTotals,
                                       ListHeadingCounts::kTotalAndMaxResults,
                                       true};
  static constexpr auto kList = &datas::ListJuiceFsRspData::JuiceFss;
  // The dash counts are fixed; they do not follow the header words.
  static constexpr std::array<console::TabColumn, 6> kColumns = {
      {{"TarnId", "-----"},
       {"Name", "-----"},
       {"Status", "-----"},
       {"Token", "-----"},
       {"PathPattern", "-----------"},
       {"StorageSize", "-----------"}}};
  static void Row(const datas::GetJuiceFsRspData& volume, const auto& cells) {
    // The token is a credential: its column only tells whether there is one.
    cells(volume.JuiceFsId, volume.Name, volume.Status,
          volume.Token.empty() ? "" : kSecretMask, volume.PathPattern,
          volume.StorageSize);
  }
};

}  // namespace cirrun::engines::volume
