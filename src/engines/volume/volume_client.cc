// The tarn engine client's create request and delete.
#include "engines/volume/volume_client.h"

#include "engines/commands/shown_call.h"

namespace cirrun::engines::volume {

datas::CreateJuiceFsRequest CreateJuiceFsRequestOf(
    const JuiceFsSubmit& submit) {
  const JuiceFsSubmitData& data = submit.JuiceFsSubmitData;
  datas::CreateJuiceFsRequest request;
  request.Name = data.Name;
  request.Token = data.Token;
  request.PathPattern = data.PathPattern;
  request.StorageSize = data.StorageSize;
  return request;
}

Error CirrunJuiceFsClient::CancelJobRun() {
  datas::DeleteJuiceFsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JuiceFsId = Submit().TargetJrId;
  return SendShowingBody<datas::JuiceFsIdRspData>(*Client, "DeleteJuiceFs",
                                                  request);
}

}  // namespace cirrun::engines::volume
