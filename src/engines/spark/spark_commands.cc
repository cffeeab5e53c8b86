// The spark engine's commands that talk to the service: submit, detail,
// state, kill, list, client version and workspace detail.
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "api/datas/json.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "api/job_runs_table.h"
#include "common/render.h"
#include "common/split.h"
#include "console/message.h"
#include "console/property_table.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_masking.h"
#include "mlog/log.h"

namespace cirrun::engines::spark {

namespace {

// The service runs every submitted application on this release, whatever
// the settings name.
constexpr const char* kSparkReleaseVersion = "3.4.3";
constexpr const char* kSparkJobType = "spark";
constexpr std::string_view kDetailWorkspaceAction = "DetailWorkspace";

// The job run `id` of the workspace, for the detail and state views; a
// failure is logged here.
Result<datas::GetJobRunResponse> FetchJobRun(api::Client& client,
                                             const std::string& workspace_id,
                                             const std::string& id) {
  datas::GetJobRunRequest request;
  request.Base.WorkspaceId = workspace_id;
  request.JobRunId = id;
  auto reply = client.GetJobRun(request);
  if (!reply.ok()) {
    mlog::Errorf(kGetJobRunFailedLog, reply.error());
  }
  return reply;
}

// The submission data as one JSON line, with the credentials the service
// echoes back masked.
void PrintSubmitParams(const datas::SparkSubmitData& data) {
  console::PrintLine(kSubmitParamsLabel, datas::ToJson(MaskSecrets(data)));
}

}  // namespace

Error CirrunSparkClient::SubmitAndPoll() {
  datas::StartJobRunRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.AccessKeyId = Connection->AccessKeyId;
  request.AccessKeySecret = Connection->AccessKeySecret;
  request.ReleaseVersion = kSparkReleaseVersion;
  request.SparkSubmitData = SparkSubmit_.SparkSubmitData;
  mlog::Infof(kStartRunRequestLog, RenderValue(MaskSecrets(request)));

  auto reply = Client->StartJobRun(request);
  if (!reply.ok()) {
    mlog::Errorf(kStartJobRunFailedLog, reply.error());
    return reply.error();
  }
  const datas::GetJobRunResponseBodyJobRun& run = reply.value().Data;
  console::Green(kSubmitSucceeded, run.JobRunId);
  console::PropertyTable table(console::TableStyle::kBoxed);
  table.AppendRow(kLabelJobRunId, run.JobRunId);
  table.AppendRow(kLabelJobName, run.Name);
  table.AppendRow(kLabelWorkSpace, run.WorkspaceId);
  table.AppendRow(kLabelWebUi, run.WebUI);
  table.AppendRow(kLabelResourceState, run.State);
  table.Print();
  PrintSubmitParams(run.SparkSubmitData);
  // The job is not watched: its state is asked for with a later command.
  return {};
}

Error CirrunSparkClient::GetJobRun() {
  // Shown before the request, so a failure still names the job run.
  console::Printf(kDetailJobRun, SparkSubmit_.TargetJrId);
  auto reply =
      FetchJobRun(*Client, Connection->WorkspaceId, SparkSubmit_.TargetJrId);
  if (!reply.ok()) {
    return reply.error();
  }
  const datas::GetJobRunResponseBodyJobRun& run = reply.value().Data;
  console::PropertyTable table(console::TableStyle::kBorderless);
  table.AppendRow(kLabelJobRunId, run.JobRunId);
  table.AppendRow(kLabelJobName, run.Name);
  table.AppendRow(kLabelWorkSpace, run.WorkspaceId);
  table.AppendRow(kLabelState, run.State);
  table.AppendRow(kLabelSubmitTime, run.SubmitTime);
  table.AppendRow(kLabelStartTime, run.StartTime);
  table.AppendRow(kLabelEndTime, run.EndTime);
  table.AppendRow(kLabelWebUi, run.WebUI);
  table.AppendRow(kLabelReleaseVersion, run.ReleaseVersion);
  table.AppendRow(kLabelResourceUsage, std::to_string(run.ResourceUsage));
  table.AppendRow(kLabelGpuResourceUsage, std::to_string(run.GpuResourceUsage));
  table.Print();
  PrintSubmitParams(run.SparkSubmitData);
  return {};
}

Error CirrunSparkClient::GetJobRunState() {
  auto reply =
      FetchJobRun(*Client, Connection->WorkspaceId, SparkSubmit_.TargetJrId);
  if (!reply.ok()) {
    return reply.error();
  }
  console::Green(kJobRunStatus, SparkSubmit_.TargetJrId,
                 reply.value().Data.State);
  return {};
}

Error CirrunSparkClient::CancelJobRun() {
  datas::CancelJobRunRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JobRunIds.emplace();
  for (std::string& id : SplitAtEvery(SparkSubmit_.TargetJrId, ',')) {
    request.JobRunIds->push_back({std::move(id), kSparkJobType});
  }
  auto reply = Client->CancelJobRun(request);
  if (!reply.ok()) {
    // The API client has already logged the cause at error level; this line
    // ties it to the ids as the user gave them.
    mlog::Infof(kKillFailedLog, SparkSubmit_.TargetJrId, reply.error());
    return reply.error();
  }
  console::Green(kKillSucceeded, SparkSubmit_.TargetJrId);
  return {};
}

Error CirrunSparkClient::ListJobRuns() {
  mlog::Infof(kListStartLog);
  datas::ListJobRunsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.MaxResults = SparkSubmit_.MaxResults;
  auto reply = Client->ListJobRuns(request);
  if (!reply.ok()) {
    mlog::Errorf(kListFailedLog, reply.error());
    return reply.error();
  }
  const datas::ListJobRunsResponseBody& data = reply.value().Data;
  // The rows are printed where they are: a long list is not copied.
  static const std::vector<datas::ListJobRunResponseBodyJobRun> kNoRuns;
  const std::string runs =
      api::PrintJobRunsTable(data.JobRuns ? *data.JobRuns : kNoRuns);
  // The table follows the totals as it is, rather than copied into them.
  console::Printf(kListTotals, data.TotalCount, data.MaxResults, "");
  console::Write(runs);
  return {};
}

Error CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  auto reply = Client->GetClientVersion(AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  console::Printf(kClientVersion, reply.value());
  return {};
}

Error CirrunSparkClient::DetailWorkspace() {
  // Shown before the request, so a failure still names the workspace.
  console::Printf(kDetailWorkspace, Connection->WorkspaceId);
  Client->Header["Action"] = kDetailWorkspaceAction;
  datas::DetailWorkspaceRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  auto body = Client->CallApi(
      "POST", Client->Body(kDetailWorkspaceAction, request), Client->Header);
  if (!body.ok()) {
    mlog::Errorf(kCallApiFailedLog, body.error());
    return body.error();
  }
  datas::DetailWorkspaceResponse reply;
  if (Error error = datas::Convert(body.value(), reply); !error.ok()) {
    return error;
  }
  // The whole reply is shown before it is judged, so a refusal still shows
  // what the service said.
  console::PrintLine(kResultLabel, MaskSecrets(reply));
  if (Error error = datas::JudgeReply(reply); !error.ok()) {
    return error;
  }
  const datas::WorkspaceData& workspace = reply.Data.WorkspaceData;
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
  return {};
}

}  // namespace cirrun::engines::spark
