// What only the Spark engine client asks the service: the client version.
#include "engines/spark/spark_client.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "api/datas/base.h"
#include "api/datas/json.h"
#include "common/quoted_body.h"
#include "common/record.h"
#include "console/message.h"
#include "console/service_text.h"
#include "engines/commands/job_run_commands.h"
#include "engines/commands/job_runs_list.h"
#include "engines/commands/workspace_view.h"
#include "engines/spark/logs.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_job_runs.h"
#include "engines/spark/spark_queries.h"
#include "engines/spark/spark_usage.h"
#include "mlog/log.h"

namespace cirrun::engines::spark {
namespace {

// The verdict of a reply envelope. The version comes as plain text, but a
// refusal comes in the envelope every call uses; its Data is not read, so
// that nothing it holds can hide the Code.
struct ReplyVerdict {
  int64_t Code = 0;
  std::string Message;
  std::string RequestId;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Code", &ReplyVerdict::Code),
                           Field("Message", &ReplyVerdict::Message),
                           Field("RequestId", &ReplyVerdict::RequestId));
  }
};

// The refusal a version reply carries: a JSON object with a non-zero Code is
// judged like any other reply; any other body is the version.
Error Refusal(std::string_view body) {
  ReplyVerdict verdict;
  if (!datas::DecodeJson(body, verdict).ok() || verdict.Code == 0) {
    return {};
  }
  datas::HttpResponse reply;
  reply.Code = verdict.Code;
  reply.Message = std::move(verdict.Message);
  reply.RequestId = std::move(verdict.RequestId);
  return datas::JudgeReply(reply, body);
}

// The version as a script reads it.
struct ClientVersionDocument {
  std::string Version;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Version", &ClientVersionDocument::Version));
  }
};

}  // namespace

CirrunSparkClient::CirrunSparkClient(BaseClient base)
    : BaseClient(std::move(base)) {}

std::string CirrunSparkClient::GetHelp() { return std::string(kSparkUsage); }

Error CirrunSparkClient::ParseArgs(const std::vector<std::string>& args) {
  return ParseSparkArgs(submit_, args);
}

Error CirrunSparkClient::Valid() {
  return ThenScriptChecks(ValidSparkSubmit(submit_), submit_);
}

Result<Outcome> CirrunSparkClient::SubmitAndPoll() {
  Result<JobRunShown> submitted =
      SubmitJobRun<SparkJobRuns>(*this, submit_.SparkSubmitData);
  if (submitted.ok() && submit_.Script.wait && submit_.LogFollow) {
    return ViewDriverLog(std::move(submitted).value());
  }
  return ThenWaitIfAsked<SparkJobRuns>(*this, submit_.Script,
                                       std::move(submitted));
}

Result<Outcome> CirrunSparkClient::GetJobRun() {
  return ShowJobRun<SparkJobRuns>(*this, submit_.TargetJrId);
}

Result<Outcome> CirrunSparkClient::GetJobRunState() {
  return ThenWaitIfAsked<SparkJobRuns>(
      *this, submit_.Script,
      ShowJobRunState<SparkJobRuns>(*this, submit_.TargetJrId));
}

Result<Outcome> CirrunSparkClient::CancelJobRun() {
  return KillJobRuns<SparkJobRuns>(*this, submit_.TargetJrId);
}

Result<Outcome> CirrunSparkClient::ListJobRuns() {
  return ListAndPrint<JobRunsList<SparkJobRuns>>(*this, submit_.MaxResults);
}

Result<Outcome> CirrunSparkClient::DetailWorkspace() {
  return ShowWorkspaceDetail(*this);
}

Result<Outcome> CirrunSparkClient::ShowDriverLogs() {
  return ViewDriverLog(JobRunShown{Outcome(), submit_.TargetJrId, {}, {}});
}

Result<Outcome> CirrunSparkClient::ViewDriverLog(JobRunShown shown) {
  const std::string& id = shown.id;
  const LogsSettings settings = LogsSettingsOf(submit_, id);
  if (!submit_.Script.wait) {
    const Result<int> viewed = Logs(*Client, settings, *Waiter).Run();
    if (!viewed.ok()) {
      return viewed.error();
    }
    shown.outcome.status = viewed.value();
    return std::move(shown.outcome);
  }
  RunEndWatch watch = NewRunEndWatch<SparkJobRuns>(*this, id, submit_.Script);
  watch.NoteSubmitted(std::move(shown.submitted_state));
  LogWait wait(watch, JobRunReader<SparkJobRuns>(*this, id),
               WaitTimeout(submit_.Script));
  const Result<int> status = Logs(*Client, settings, *Waiter, &wait).Run();
  return OutcomeOfWait(std::move(shown.outcome), watch, status);
}

Result<Outcome> CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  auto reply = FetchClientVersion(*Client, AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  if (Error refused = Refusal(reply.value()); !refused.ok()) {
    return refused;
  }
  console::Printf(kClientVersion,
                  console::ShownServiceText(QuotedBody(reply.value())));
  return Succeeded(Output, ClientVersionDocument{reply.value()});
}

}  // namespace cirrun::engines::spark
