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
#include "engines/commands/json_document_output.h"
#include "engines/options/script_options.h"
#include "engines/spark/log_wait.h"
#include "engines/spark/logs.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_queries.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"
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

Result<int> CirrunSparkClient::WaitForEnd() {
  const SparkSubmit& submit = Submit();
  if (!(submit.Script.wait && submit.LogFollow &&
        submit.Action == kActionSubmit && WaitedRun())) {
    return JobRunClient::WaitForEnd();
  }
  const std::string& id = *WaitedRun();
  RunEndWatch watch = NewRunEndWatch<SparkJobRuns>(id);
  LogWait wait(watch, JobRunReader<SparkJobRuns>(*this, id),
               WaitTimeout(submit.Script));
  RealPollWaiter waiter;
  return Logs(*Client, LogsSettingsOf(submit, id), waiter, &wait).Run();
}

Error CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  auto reply = FetchClientVersion(*Client, AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  if (Error refused = Refusal(reply.value()); !refused.ok()) {
    return refused;
  }
  SetJsonDocumentOf(ClientVersionDocument{reply.value()});
  console::Printf(kClientVersion,
                  console::ShownServiceText(QuotedBody(reply.value())));
  return {};
}

}  // namespace cirrun::engines::spark
