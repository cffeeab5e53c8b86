// The job-run commands Spark and Ray share, run for each engine against a
// fake service: what each prints, sends and logs, and where the two engines
// differ only in their data.
#include "engines/commands/job_run_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "api/connection.h"
#include "console/message.h"
#include "console/output.h"
#include "engines/base_client.h"
#include "engines/commands/job_runs_list.h"
#include "engines/commands/list_command.h"
#include "engines/fake_service_test.h"
#include "engines/ray/ray_job_runs.h"
#include "engines/spark/spark_job_runs.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"

namespace cirrun::engines {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Command = std::function<Error(const BaseClient&)>;

// The five commands of one engine, on fixed arguments: submit of a job
// named "pi", detail, state and kill of "a,b", a list of at most 5.
struct EngineCommands {
  const char* name;
  Command submit;
  Command detail;
  Command state;
  Command kill;
  Command list;
};

template <class E>
EngineCommands CommandsOf(const char* name) {
  return {name,
          [](const BaseClient& base) {
            typename E::SubmitData data;
            data.Name = "pi";
            return SubmitJobRun<E>(base, data).error_or_ok();
          },
          [](const BaseClient& base) {
            return ShowJobRun<E>(base, "a,b").error_or_ok();
          },
          [](const BaseClient& base) {
            return ShowJobRunState<E>(base, "a,b").error_or_ok();
          },
          [](const BaseClient& base) {
            return KillJobRuns<E>(base, "a,b").error_or_ok();
          },
          [](const BaseClient& base) {
            return ListAndPrint<JobRunsList<E>>(base, 5).error_or_ok();
          }};
}

// Built once for the whole program and only read by the tests, which copy single commands or the
// whole table into their cases.
const EngineCommands kSpark = CommandsOf<spark::SparkJobRuns>("spark");
const EngineCommands kRay = CommandsOf<ray::RayJobRuns>("ray");

// What one command did.
struct Ran {
  Error error;
  std::string output;
};

class JobRunCommandsTest : public FakeServiceTest {
 protected:
  // The region is set so that it appears in every request body; the expected envelope further down
  // relies on "cn-north".
  JobRunCommandsTest() : FakeServiceTest("cn-north") {}

  // Runs `command` with the service answering `reply`.
  Ran Run(const Command& command, const std::string& reply) {
    transport_->requests.clear();
    transport_->Reply(200, reply);
    console::ScopedOutputCapture capture;
    Error error = command(BaseClient{connection_, client_, "1.2.0"});
    return {error, capture.Text()};
  }
};

TEST_F(JobRunCommandsTest, SubmitShowsTheRunWithEachEnginesExtras) {
  struct Case {
    EngineCommands engine;
    std::string reply;
    std::string want_output;
  };
  const std::vector<Case> cases = {
      {kSpark,
       R"({"Code":0,"Data":{"JobRunId":"jr-1","WorkspaceId":"ws-1",)"
       R"("Name":"pi","State":"Submitted","WebUI":"u"}})",
       "作业提交成功, JobRunId: jr-1\n"
       "+-----------+-----------+\n"
       "|   属性    |    值     |\n"
       "+-----------+-----------+\n"
       "| 作业ID    | jr-1      |\n"
       "| 作业名称  | pi        |\n"
       "| WorkSpace | ws-1      |\n"
       "| WebUi地址 | u         |\n"
       "| 资源状态  | Submitted |\n"
       "+-----------+-----------+\n"
       "  提交参数  |  {\"Name\":\"\",\"SparkDriverCores\":0,"
       "\"SparkDriverMemory\":\"\",\"SparkExecutorCores\":0,"
       "\"SparkExecutorMemory\":\"\",\"SparkNumExecutors\":0,\"Class\":\"\","
       "\"AppResource\":\"\",\"ExtraArgs\":null,\"Conf\":null,\"Jars\":null,"
       "\"Files\":null,\"PyFiles\":null,\"Archives\":null,\"Packages\":null,"
       "\"CacheFile\":null,\"Image\":\"\",\"ProxyUser\":\"\","
       "\"Params\":null,\"HighPriority\":false}\n"},
      // Ray shows the body as received, then the judged reply, and no state.
      {kRay,
       R"({"Code":0,"Data":{"JobRunId":"jr-1","WorkspaceId":"ws-1",)"
       R"("Name":"pi","State":"Submitted","WebUI":"u"}})",
       "body:  {\"Code\":0,\"Data\":{\"JobRunId\":\"jr-1\",\"WorkspaceId\":"
       "\"ws-1\",\"Name\":\"pi\",\"State\":\"Submitted\",\"WebUI\":\"u\"}}\n"
       "result:  {0   {jr-1 ws-1 pi Submitted     0 u  "
       "{ 0  0  0 0    []    false}}}\n"
       "作业提交成功, JobRunId: jr-1\n"
       "+-----------+------+\n"
       "|   属性    |  值  |\n"
       "+-----------+------+\n"
       "| 作业ID    | jr-1 |\n"
       "| 作业名称  | pi   |\n"
       "| WorkSpace | ws-1 |\n"
       "| WebUi地址 | u    |\n"
       "+-----------+------+\n"
       "  提交参数  |  "
       "{\"Name\":\"\",\"RayHeadCores\":0,\"RayHeadMemory\":\"\","
       "\"RayWorkerCores\":0,\"RayWorkerMemory\":\"\",\"RayWorkerNum\":0,"
       "\"RayWorkerGpus\":0,\"EntrypointCmd\":\"\",\"EntrypointResource\":\"\","
       "\"RuntimeEnv\":\"\",\"Conf\":null,\"Image\":\"\",\"JuiceFs\":\"\","
       "\"MountPath\":\"\",\"HighPriority\":false}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine.name);
    Ran outcome = Run(c.engine.submit, c.reply);
    EXPECT_OK(outcome.error);
    EXPECT_EQ(outcome.output, c.want_output);
  }
}

TEST_F(JobRunCommandsTest, EachCommandSendsItsEnginesRequest) {
  struct Case {
    const char* name;
    Command command;
    std::string want_body;
  };
  // The fields that follow "Action" in every request. Order matters, because bodies are compared
  // as text and not as parsed JSON.
  const std::string envelope = R"("Version":"2024-08-14","Region":"cn-north",)"
                               R"("WorkspaceId":"ws-1",)";
  // Only the submit rows add these; the other rows expect bodies that go straight from the
  // envelope to their own fields.
  const std::string credentials =
      R"("AccessKeyId":"AKID","AccessKeySecret":"sk-secret",)";
  // Detail and state send the same request and pass "a,b" on as one id. Kill splits it at the
  // comma into one entry per run, each with the engine's JobType. A row ending in "}" is a whole
  // body; the submit rows end in a comma and are only the beginning of one.
  const std::vector<Case> cases = {
      {"spark submit", kSpark.submit,
       R"({"Action":"StartJobRun",)" + envelope + credentials +
           R"("ReleaseVersion":"3.4.3","SparkSubmitData":{"Name":"pi",)"},
      {"ray submit", kRay.submit,
       R"({"Action":"StartRayJobRun",)" + envelope + credentials +
           R"("ReleaseVersion":"2.30.0","RaySubmitData":{"Name":"pi",)"},
      {"spark detail", kSpark.detail,
       R"({"Action":"GetJobRun",)" + envelope + R"("JobRunId":"a,b"})"},
      {"ray detail", kRay.detail,
       R"({"Action":"GetRayJobRun",)" + envelope + R"("JobRunId":"a,b"})"},
      {"spark state", kSpark.state,
       R"({"Action":"GetJobRun",)" + envelope + R"("JobRunId":"a,b"})"},
      {"ray state", kRay.state,
       R"({"Action":"GetRayJobRun",)" + envelope + R"("JobRunId":"a,b"})"},
      {"spark kill", kSpark.kill,
       R"({"Action":"CancelJobRun",)" + envelope +
           R"("JobRunIds":[{"JobRunId":"a","JobType":"spark"},)"
           R"({"JobRunId":"b","JobType":"spark"}]})"},
      {"ray kill", kRay.kill,
       R"({"Action":"CancelRayJobRun",)" + envelope +
           R"("JobRunIds":[{"JobRunId":"a","JobType":"ray"},)"
           R"({"JobRunId":"b","JobType":"ray"}]})"},
      {"spark list", kSpark.list,
       R"({"Action":"ListJobRuns",)" + envelope + R"("MaxResults":5})"},
      {"ray list", kRay.list,
       R"({"Action":"ListRayJobRuns",)" + envelope + R"("MaxResults":5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outcome is dropped because only the request matters here; a reply without "Data" is
    // enough to let each command send it.
    static_cast<void>(Run(c.command, R"({"Code":0})"));
    // ASSERT and not EXPECT, since the next line indexes the first request and would read past the
    // end if none was sent.
    ASSERT_EQ(transport_->requests.size(), 1u);
    const std::string& body = transport_->requests[0].body;
    // A submit's data is long; its first field shows it is in place.
    EXPECT_EQ(body.substr(0, c.want_body.size()), c.want_body);
    // Compares two conditions: a body has exactly the expected length just when the expected text
    // is complete. The list rows end in "5}" and allow nothing after it, while a submit row ends
    // in "pi\"," and needs more text to follow.
    EXPECT_EQ(body.size() == c.want_body.size(), c.want_body.back() == '}');
  }
}

TEST_F(JobRunCommandsTest, ShowsTheRunItsStateAndTheKill) {
  struct Case {
    const char* name;
    Command command;
    std::string reply;
    std::string want_output;
  };
  const std::vector<Case> cases = {
      {"spark state", kSpark.state, R"({"Code":0,"Data":{"State":"Running"}})",
       "Get JobRunId: 【a,b】 Status: 【Running】\n"},
      {"ray state", kRay.state, R"({"Code":0,"Data":{"State":"Running"}})",
       "Get JobRunId: 【a,b】 Status: 【Running】\n"},
      {"spark kill", kSpark.kill, R"({"Code":0})",
       "Kill JobRunId: 【a,b】 Success\n"},
      {"ray kill", kRay.kill, R"({"Code":0})",
       "Kill JobRunId: 【a,b】 Success\n"},
      // Ray's job run also names its log.
      {"ray detail", kRay.detail,
       R"({"Code":0,"Data":{"JobRunId":"jr-1","Name":"pi","State":"Running",)"
       R"("RayLog":"http://log","GpuResourceUsage":2}})",
       "Detail JobRunId: 【a,b】\n"
       "       属性       |     值      \n"
       "------------------+-------------\n"
       "  作业ID          | jr-1        \n"
       "  作业名称        | pi          \n"
       "  WorkSpace       |             \n"
       "  状态            | Running     \n"
       "  提交时间        |             \n"
       "  开始时间        |             \n"
       "  结束时间        |             \n"
       "  WebUi地址       |             \n"
       "  RayLog地址      | http://log  \n"
       "  版本            |             \n"
       "  CU最大资源占用  | 0           \n"
       "  GPU最大资源占用 | 2           \n"
       "  提交参数  |  "
       "{\"Name\":\"\",\"RayHeadCores\":0,\"RayHeadMemory\":\"\","
       "\"RayWorkerCores\":0,\"RayWorkerMemory\":\"\",\"RayWorkerNum\":0,"
       "\"RayWorkerGpus\":0,\"EntrypointCmd\":\"\",\"EntrypointResource\":\"\","
       "\"RuntimeEnv\":\"\",\"Conf\":null,\"Image\":\"\",\"JuiceFs\":\"\","
       "\"MountPath\":\"\",\"HighPriority\":false}\n"},
      {"ray list", kRay.list,
       R"({"Code":0,"Data":{"MaxResults":5,"TotalCount":9,"JobRuns":[)"
       R"({"JobRunId":"jr-1","Name":"pi","State":"RUNNING",)"
       R"("ResourceUsage":4}]}})",
       "Total Application Num: 【9】, List : 【5】\n"
       "ID   |JobId |JobName  |AppStatus |SubmitTime |StartTime  |EndTime "
       "|ReleaseVersion |ResourceUsage  |GpuResourceUsage |\n"
       "---- |----- |-------- |-------   |---------  |---------- |------  "
       "|-------------- |-------------- |--------------   |\n"
       "1    |jr-1  |pi       |RUNNING   |           |           |        "
       "|               |4              |0                |\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ran outcome = Run(c.command, c.reply);
    EXPECT_OK(outcome.error);
    EXPECT_EQ(outcome.output, c.want_output);
  }
}

TEST_F(JobRunCommandsTest, FailuresAreLoggedAsEachEngineLogsThem) {
  // Spark's own lines about a failure; Ray writes none of them.
  const std::string start_failed = "Failed to start job run: denied";
  const std::string get_failed = "Failed to get job run: denied";
  const std::string kill_failed =
      "Kill JobRunId: 【a,b】 Failed, Reason:【denied】";
  const std::string list_failed = "Failed to list job run: denied";
  struct Case {
    const char* name;
    Command command;
    // Printed before the judgement, so it stays whatever the outcome.
    std::string want_output;
    std::string want_log;
  };
  const std::string refused = R"({"Code":403,"Message":"denied"})";
  const std::vector<Case> cases = {
      {"spark submit", kSpark.submit, "", start_failed},
      {"spark detail", kSpark.detail, "Detail JobRunId: 【a,b】\n", get_failed},
      {"spark state", kSpark.state, "", get_failed},
      {"spark kill", kSpark.kill, "", kill_failed},
      {"spark list", kSpark.list, "", list_failed},
      {"ray submit", kRay.submit, "body:  " + refused + "\n", ""},
      {"ray detail", kRay.detail, "Detail JobRunId: 【a,b】\n", ""},
      {"ray state", kRay.state, "", ""},
      {"ray kill", kRay.kill, "", ""},
      {"ray list", kRay.list, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged_before = log_.Text().size();
    Ran outcome = Run(c.command, refused);
    EXPECT_EQ(outcome.error.message(), "denied");
    EXPECT_EQ(outcome.output, c.want_output);
    const std::string log = log_.Text().substr(logged_before);
    for (const std::string& line :
         {start_failed, get_failed, kill_failed, list_failed}) {
      EXPECT_EQ(log.find(line) != std::string::npos, line == c.want_log)
          << line;
    }
  }
}

TEST_F(JobRunCommandsTest, RayDetailLogsTheReplyBeforeJudgingIt) {
  Ran outcome = Run(kRay.detail, R"({"Code":403,"Message":"denied"})");
  EXPECT_EQ(outcome.error.message(), "denied");
  const std::string log = log_.Text();
  const size_t result = log.find("result: {403 denied ");
  ASSERT_NE(result, std::string::npos) << log;
  EXPECT_LT(result, log.find("result code: 403, message: denied"));
  // Spark logs no decoded reply.
  static_cast<void>(Run(kSpark.detail, R"({"Code":0})"));
  EXPECT_THAT(log_.Text().substr(log.size()), Not(HasSubstr("result: {")));
}

}  // namespace
}  // namespace cirrun::engines
