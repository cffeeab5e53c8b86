// The tarn engine client's parsing and its create, delete and list.
#include "engines/volume/volume_client.h"

#include <string>
#include <vector>

#include "api/datas/json_list.h"
#include "api/datas/juice_fs.h"
#include "common/mask.h"
#include "console/message.h"
#include "console/output.h"
#include "console/tab_table.h"
#include "engines/shown_call.h"
#include "engines/volume/volume_usage.h"
#include "mlog/log.h"

namespace cirrun::engines::volume {

namespace {

constexpr const char* kListStartLog = "start list Tarn";
constexpr const char* kListTotals =
    "Total JuiceFs Num: 【{}】, List : 【{}】\n{}";

// The dash counts are fixed; they do not follow the header words.
constexpr std::array<console::TabColumn, 7> kColumns = {{
    {"ID", "----"},
    {"TarnId", "-----"},
    {"Name", "-----"},
    {"Status", "-----"},
    {"Token", "-----"},
    {"PathPattern", "-----------"},
    {"StorageSize", "-----------"},
}};

void PrintJuiceFsTable(datas::ListedItems<datas::GetJuiceFsRspData>& volumes) {
  console::PrintTabTable(
      kColumns, volumes.size(), [&](size_t i, const auto& cells) {
        const datas::GetJuiceFsRspData& volume = volumes[i];
        // The token is a credential: its column only tells whether there is
        // one.
        cells(i + 1, volume.JuiceFsId, volume.Name, volume.Status,
              volume.Token.empty() ? "" : kSecretMask, volume.PathPattern,
              volume.StorageSize);
      });
}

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
  mlog::Infof(kListStartLog);
  datas::ListJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.MaxResults = JuiceFsSubmit_.MaxResults;
  return Client->CallList(
      "ListJuiceFs", request, &datas::ListJuiceFsRspData::JuiceFss,
      [](const datas::ListJuiceFsRsp& reply, auto& volumes) {
        console::Printf(kListTotals, reply.Data.TotalCount,
                        reply.Data.MaxResults, "");
        PrintJuiceFsTable(volumes);
      });
}

}  // namespace cirrun::engines::volume
