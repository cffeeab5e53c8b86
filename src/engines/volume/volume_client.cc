// The tarn engine's actions: a volume's create and delete, and the list.
#include "engines/volume/volume_client.h"

#include <utility>

#include "api/datas/juice_fs.h"
#include "engines/commands/list_command.h"
#include "engines/commands/shown_call.h"
#include "engines/engine_names.h"
#include "engines/options/strict_args.h"
#include "engines/volume/juice_fs_list.h"
#include "engines/volume/volume_options.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::engines::volume {

CirrunJuiceFsClient::CirrunJuiceFsClient(BaseClient base)
    : BaseClient(std::move(base)) {}

std::string CirrunJuiceFsClient::GetHelp() { return std::string(kVolumeUsage); }

Error CirrunJuiceFsClient::ParseArgs(const std::vector<std::string>& args) {
  if (!Strict) {
    return ParseJuiceFsArgs(submit_, args);
  }
  const StrictArgs strict = StrictArgsFor(kTarnEngine, HandledOptions());
  return ParseJuiceFsArgs(submit_, args, &strict);
}

Error CirrunJuiceFsClient::Valid() {
  if (Error checked = ThenScriptChecks(ValidJuiceFsSubmit(submit_), submit_);
      !checked.ok()) {
    return checked;
  }
  return TakeTokenFile(submit_);
}

Result<Outcome> CirrunJuiceFsClient::SubmitAndPoll() {
  const JuiceFsSubmitData& data = submit_.JuiceFsSubmitData;
  datas::CreateJuiceFsRequest request;
  SetWorkspaceAndKeys(request);
  request.Name = data.Name;
  request.Token = data.Token;
  request.PathPattern = data.PathPattern;
  request.StorageSize = data.StorageSize;
  return SendShowingBody<datas::JuiceFsIdRspData>(*this, "CreateJuiceFs",
                                                  request);
}

Result<Outcome> CirrunJuiceFsClient::CancelJobRun() {
  datas::DeleteJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JuiceFsId = submit_.TargetJrId;
  return SendShowingBody<datas::JuiceFsIdRspData>(*this, "DeleteJuiceFs",
                                                  request);
}

Result<Outcome> CirrunJuiceFsClient::ListJobRuns() {
  return ListAndPrint<JuiceFsList>(*this, submit_.MaxResults);
}

}  // namespace cirrun::engines::volume
