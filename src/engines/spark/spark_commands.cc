// The spark engine's commands that talk to the service: submit, detail,
// state, kill, list, client version and workspace detail.
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "api/datas/json.h"
#include "api/datas/spark_submit.h"
#include "common/credentials.h"
#include "common/render.h"
#include "console/message.h"
#include "console/output.h"
#include "console/property_table.h"
#include "engines/job_run_table.h"
#include "engines/job_runs_to_cancel.h"
#include "engines/messages.h"
#include "engines/spark/job_runs_list.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_queries.h"
#include "engines/workspace_view.h"
#include "mlog/log.h"

namespace cirrun::engines::spark {

namespace {

// The service runs every submitted application on this release, whatever
// the settings name.
constexpr const char* kSparkReleaseVersion = "3.4.3";
constexpr const char* kSparkJobType = "spark";

// The job run `id` of the workspace, for the detail and state views; a
// failure is logged here.
Result<datas::GetJobRunResponse> FetchJobRun(api::Client& client,
                                             const std::string& workspace_id,
                                             const std::string& id) {
  datas::GetJobRunRequest request;
  request.Base.WorkspaceId = workspace_id;
  request.JobRunId = id;
  auto reply = client.Call<datas::GetJobRunResponse>("GetJobRun", request);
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
  mlog::Infof(kStartRunRequestLog, RenderValue(request));

  auto reply = Client->Call<datas::GetJobRunResponse>("StartJobRun", request);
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
  PrintJobRunTable(run);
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
  request.JobRunIds = JobRunsToCancel(SparkSubmit_.TargetJrId, kSparkJobType);
  auto reply = Client->Call<datas::HttpResponse>("CancelJobRun", request);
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
  // The rows are read from the reply one at a time and printed piece by
  // piece: a long list is held neither as records nor as text.
  Error error = Client->CallList(
      "ListJobRuns", request, &datas::ListJobRunsResponseBody::JobRuns,
      [](const datas::ListJobRunsResponse& reply, auto& job_runs) {
        console::Printf(kListTotals, reply.Data.TotalCount,
                        reply.Data.MaxResults, "");
        PrintJobRunsTable(job_runs);
      });
  if (!error.ok()) {
    mlog::Errorf(kListFailedLog, error);
  }
  return error;
}

Error CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  auto reply = FetchClientVersion(*Client, AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  console::Printf(kClientVersion, reply.value());
  return {};
}

Error CirrunSparkClient::DetailWorkspace() {
  return ShowWorkspaceDetail(*this);
}

}  // namespace cirrun::engines::spark
