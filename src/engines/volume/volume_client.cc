// The tarn engine client's create, delete and list.
#include "engines/volume/volume_client.h"

#include <array>
#include <string>
#include <string_view>

#include "api/datas/juice_fs.h"
#include "common/mask.h"
#include "console/tab_table.h"
#include "engines/list_command.h"
#include "engines/shown_call.h"
#include "engines/volume/messages.h"

namespace cirrun::engines::volume {

namespace {

// The managed volumes as a ListView.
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

}  // namespace

Error CirrunJuiceFsClient::SubmitAndPoll() {
  const JuiceFsSubmitData& data = Submit().JuiceFsSubmitData;
  datas::CreateJuiceFsRequest request;
  SetWorkspaceAndKeys(request);
  request.Name = data.Name;
  request.Token = data.Token;
  request.PathPattern = data.PathPattern;
  request.StorageSize = data.StorageSize;
  return SendShowingBody(*Client, "CreateJuiceFs", request);
}

Error CirrunJuiceFsClient::CancelJobRun() {
  datas::DeleteJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JuiceFsId = Submit().TargetJrId;
  return SendShowingBody(*Client, "DeleteJuiceFs", request);
}

Error CirrunJuiceFsClient::ListJobRuns() {
  return ListAndPrint<JuiceFsList>(*this, Submit().MaxResults);
}

}  // namespace cirrun::engines::volume
