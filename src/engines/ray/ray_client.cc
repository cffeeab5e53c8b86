// The ray engine client's parsing and its six job commands.
#include "engines/ray/ray_client.h"

#include <string>

#include "api/datas/json.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "common/credentials.h"
#include "common/render.h"
#include "console/message.h"
#include "console/output.h"
#include "console/property_table.h"
#include "engines/job_run_table.h"
#include "engines/job_runs_to_cancel.h"
#include "engines/messages.h"
#include "engines/ray/messages.h"
#include "engines/ray/ray_job_runs_list.h"
#include "engines/ray/ray_usage.h"
#include "engines/shown_call.h"
#include "engines/workspace_view.h"
#include "mlog/log.h"

namespace cirrun::engines::ray {

namespace {

// Every Ray job runs on this release, whatever the settings name.
constexpr const char* kRayReleaseVersion = "2.30.0";
constexpr const char* kRayJobType = "ray";
constexpr std::string_view kGetRayJobRun = "GetRayJobRun";

// The submission data as the service returns it, as one JSON line, with any
// credential it echoes masked.
void PrintSubmitParams(const datas::RaySubmitData& data) {
  console::PrintLine(kSubmitParamsLabel, datas::ToJson(MaskSecrets(data)));
}

datas::GetJobRunRequest JobRunRequest(const BaseClient& base,
                                      const std::string& id) {
  datas::GetJobRunRequest request;
  request.Base.WorkspaceId = base.Connection->WorkspaceId;
  request.JobRunId = id;
  return request;
}

}  // namespace

void CirrunRayClient::InitSubmit() { RaySubmit_ = ray::RaySubmit(); }

Error CirrunRayClient::ParseArgs(const std::vector<std::string>& args) {
  return ParseRayArgs(RaySubmit_, args);
}

Error CirrunRayClient::Valid() { return ValidRaySubmit(RaySubmit_); }

std::string CirrunRayClient::GetAction() { return RaySubmit_.Action; }

std::string CirrunRayClient::GetHelp() { return std::string(kRayUsage); }

Error CirrunRayClient::SubmitAndPoll() {
  datas::SubmitRayJobRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.AccessKeyId = Connection->AccessKeyId;
  request.AccessKeySecret = Connection->AccessKeySecret;
  request.ReleaseVersion = kRayReleaseVersion;
  request.RaySubmitData = RaySubmit_.RaySubmitData;
  auto reply = CallShowingBody<datas::SubmitRayJobRsp>(
      *Client, "StartRayJobRun", request);
  if (!reply.ok()) {
    return reply.error();
  }
  console::PrintLine(kResultLabel, reply.value());
  const datas::SubmitRayJobRspData& run = reply.value().Data;
  console::Green(kSubmitSucceeded, run.JobRunId);
  console::PropertyTable table(console::TableStyle::kBoxed);
  table.AppendRow(kLabelJobRunId, run.JobRunId);
  table.AppendRow(kLabelJobName, run.Name);
  table.AppendRow(kLabelWorkSpace, run.WorkspaceId);
  table.AppendRow(kLabelWebUi, run.WebUI);
  table.Print();
  PrintSubmitParams(run.RaySubmitData);
  // The job is not watched: its state is asked for with a later command.
  return {};
}

Error CirrunRayClient::GetJobRun() {
  // Shown before the request, so a failure still names the job run.
  console::Printf(kDetailJobRun, RaySubmit_.TargetJrId);
  auto body = Client->CallRaw(kGetRayJobRun,
                              JobRunRequest(*this, RaySubmit_.TargetJrId));
  if (!body.ok()) {
    return body.error();
  }
  datas::GetRayJobRunRsp reply;
  if (Error error = datas::Convert(body.value(), reply); !error.ok()) {
    return error;
  }
  mlog::Infof(kResultLog, RenderValue(reply));
  if (Error error = datas::JudgeReply(reply); !error.ok()) {
    return error;
  }
  const datas::GetRayJobRunRspData& run = reply.Data;
  PrintJobRunTable(run);
  PrintSubmitParams(run.RaySubmitData);
  return {};
}

Error CirrunRayClient::GetJobRunState() {
  auto reply = Client->Call<datas::GetRayJobRunRsp>(
      kGetRayJobRun, JobRunRequest(*this, RaySubmit_.TargetJrId));
  if (!reply.ok()) {
    return reply.error();
  }
  console::Green(kJobRunStatus, RaySubmit_.TargetJrId,
                 reply.value().Data.State);
  return {};
}

Error CirrunRayClient::CancelJobRun() {
  datas::CancelJobRunRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.JobRunIds = JobRunsToCancel(RaySubmit_.TargetJrId, kRayJobType);
  auto reply = Client->Call<datas::HttpResponse>("CancelRayJobRun", request);
  if (!reply.ok()) {
    return reply.error();
  }
  console::Green(kKillSucceeded, RaySubmit_.TargetJrId);
  return {};
}

Error CirrunRayClient::ListJobRuns() {
  mlog::Infof(kListStartLog);
  datas::ListJobRunsRequest request;
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.MaxResults = RaySubmit_.MaxResults;
  return Client->CallList(
      "ListRayJobRuns", request, &datas::ListRayJobRspData::JobRuns,
      [](const datas::ListRayJobRsp& reply, auto& job_runs) {
        console::Printf(kListTotals, reply.Data.TotalCount,
                        reply.Data.MaxResults, "");
        PrintRayJobRunsTable(job_runs);
      });
}

Error CirrunRayClient::DetailWorkspace() { return ShowWorkspaceDetail(*this); }

}  // namespace cirrun::engines::ray
