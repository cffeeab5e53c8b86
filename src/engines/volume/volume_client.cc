// The tarn engine client's parsing and its create, delete and list.
#include "engines/volume/volume_client.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/juice_fs.h"
#include "common/mask.h"
#include "console/tab_table.h"
#include "engines/list_command.h"
#include "engines/shown_call.h"
#include "engines/volume/messages.h"
#include "engines/volume/volume_usage.h"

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

void CirrunJuiceFsClient::InitSubmit() {
  JuiceFsSubmit_ = volume::JuiceFsSubmit();
}

Error CirrunJuiceFsClient::ParseArgs(const std::vector<std::string>& args) {
  return ParseJuiceFsArgs(JuiceFsSubmit_, args);
}

Error CirrunJuiceFsClient::Valid() {
  return ValidJuiceFsSubmit(JuiceFsSubmit_);
}

std::string CirrunJuiceFsClient::GetAction() { return JuiceFsSubmit_.Action; }

std::string CirrunJuiceFsClient::GetHelp() { return std::string(kVolumeUsage); }

Error CirrunJuiceFsClient::SubmitAndPoll() {
  const JuiceFsSubmitData& data = JuiceFsSubmit_.JuiceFsSubmitData;
  datas::CreateJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.AccessKeyId = Connection->AccessKeyId;
  request.AccessKeySecret = Connection->AccessKeySecret;
  request.Name = data.Name;
  request.Token = data.Token;
  request.PathPattern = data.PathPattern;
  request.StorageSize = data.StorageSize;
  auto reply =
      CallShowingBody<datas::HttpResponse>(*Client, "CreateJuiceFs", request);
  return reply.ok() ? Error() : reply.error();
}

Error CirrunJuiceFsClient::CancelJobRun() {
  datas::DeleteJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JuiceFsId = JuiceFsSubmit_.TargetJrId;
  auto reply =
      CallShowingBody<datas::HttpResponse>(*Client, "DeleteJuiceFs", request);
  return reply.ok() ? Error() : reply.error();
}

Error CirrunJuiceFsClient::ListJobRuns() {
  return ListAndPrint<JuiceFsList>(*this, JuiceFsSubmit_.MaxResults);
}

}  // namespace cirrun::engines::volume
