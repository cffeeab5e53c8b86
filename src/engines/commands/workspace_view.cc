// The workspace view that the Spark and Ray engines share.
#include "engines/commands/workspace_view.h"

#include <string>

#include "api/datas/workspace.h"
#include "common/quoted_body.h"
#include "common/render.h"
#include "console/message.h"
#include "console/property_table.h"
#include "engines/messages.h"

namespace cirrun::engines {

Result<Outcome> ShowWorkspaceDetail(const BaseClient& base) {
  // Shown before the request, so a failure still names the workspace.
  console::Printf(kDetailWorkspace, base.Connection->WorkspaceId);
  datas::DetailWorkspaceRequest request;
  request.Base.WorkspaceId = base.Connection->WorkspaceId;
  // The whole reply is shown before it is judged, so a refusal still shows
  // what the service said; the rendering masks the Spark password.
  auto reply = base.Client->Call<datas::DetailWorkspaceResponse>(
      "DetailWorkspace", request,
      {.decoded = [](const datas::DetailWorkspaceResponse& decoded) {
        console::PrintServiceLine(kResultLabel,
                                  QuotedText(RenderValue(decoded)));
      }});
  if (!reply.ok()) {
    return reply.error();
  }
  const datas::WorkspaceData& workspace = reply.value().Data.WorkspaceData;
  console::PropertyTable table(console::TableStyle::kBorderless);
  table.AppendRow(kLabelWorkspaceId, workspace.WorkspaceId);
  table.AppendRow(kLabelWorkspaceName, workspace.WorkspaceName);
  table.AppendRow(kLabelState, workspace.Status);
  table.AppendRow(kLabelCreateTime, workspace.CreateTime);
  table.AppendRow(kLabelRunningTime, std::to_string(workspace.RunningTime));
  table.AppendRow(kLabelResourceSpec, std::to_string(workspace.ResourceSpec));
  table.AppendRow(kLabelAllocatedResources,
                  std::to_string(workspace.AllocatedResources));
  table.AppendRow(kLabelGpuType, workspace.GpuType);
  table.AppendRow(kLabelGpuResourceSpec,
                  std::to_string(workspace.GpuResourceSpec));
  table.AppendRow(kLabelAllocatedGpuResources,
                  std::to_string(workspace.AllocatedGpuResources));
  table.AppendRow(kLabelHistoryServer, workspace.HistoryServer);
  table.Print();
  return Succeeded(base.Output, reply.value().Data);
}

}  // namespace cirrun::engines
