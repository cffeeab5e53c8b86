// The spark engine's job commands against a fake service: what each prints,
// what it sends, how it fails, and that no credential reaches the console or
// the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "api/connection.h"
#include "console/message.h"
#include "console/output.h"
#include "engines/base_client.h"
#include "engines/fake_service_test.h"
#include "engines/spark/spark_client.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"

namespace cirrun::engines::spark {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

using Command = Result<engines::Outcome> (CirrunSparkClient::*)();

// What one command did: its result and everything it printed.
struct Ran {
  // Ok when the command succeeded. The command's Outcome value is dropped, so tests judge a
  // command by this error, its output, its request and the log.
  Error error;
  // Holds only what the command itself wrote, because capturing starts after the arguments are
  // parsed.
  std::string output;
};

// A canned answer of the service: a reply body, or a transport failure.
struct Answer {
  // Empty optional means that no reply arrives at all. An empty string would still count as a
  // reply.
  std::optional<std::string> body;
  // Read only when body is absent. The tests expect this same text back as the command's error
  // message.
  std::string failure;
};
// The reply goes out with HTTP status 200 whatever the body says, so a refusal is expressed by a
// nonzero Code inside the JSON.
Answer Body(std::string body) { return {std::move(body), ""}; }
Answer Unreachable(std::string failure) {
  return {std::nullopt, std::move(failure)};
}

// The first line of `log` that contains `needle`, without its line break.
std::string LogLineWith(const std::string& log, std::string_view needle) {
  // Only the first match counts, so the needle must be specific enough not to hit an earlier line.
  const size_t found = log.find(needle);
  // A missing needle gives an empty line, so the caller's matchers fail with a readable message
  // instead of substr throwing on npos.
  if (found == std::string::npos) {
    return "";
  }
  const size_t begin = log.rfind('\n', found) + 1;  // npos + 1 is 0
  // For the log "a\nbc\n" and the needle "c", found is 3, begin is 2 and the next break is at 4,
  // so two characters, "bc", are returned. On a last line without a break, npos minus begin is a
  // huge count, which substr cuts at the end of the text.
  return log.substr(begin, log.find('\n', found) - begin);
}

// The resources a submit must name, and the application.
const std::vector<std::string> kSubmitArgs = {
    "--driver-cores=1",     "--driver-memory=1g", "--executor-cores=2",
    "--executor-memory=2g", "--num-executors=3",  "app.py"};

// Shared fixture: Run queues one answer, builds a fresh client, and executes one command, while
// the inherited transport_ keeps the requests and log_ the log text for later checks. The
// transport outlives a single Run, so table-driven tests that count requests clear them before
// each case.
class SparkCommandsTest : public FakeServiceTest {
 protected:
  SparkCommandsTest() : FakeServiceTest("cn-north") {
    // Deliberately different from the 3.4.3 that the submit test expects in the request body, so a
    // submit that sent the connection's value would fail that comparison.
    connection_->ReleaseVersion = "9.9.9";
  }

  // Parses `args` as the front end does, queues `answer` and runs `command`.
  Ran Run(const std::vector<std::string>& args, Command command,
          const Answer& answer = Body(R"({"Code":0})")) {
    // Tests whether a body is present, not whether it has text. The answer is queued before the
    // command runs, since the command sends its request and reads the reply within the call.
    if (answer.body) {
      transport_->Reply(200, *answer.body);
    } else {
      transport_->Fail(answer.failure);
    }
    // A new client for each call keeps the options parsed for one case out of the next. The
    // connection and HTTP client are shared. The last argument is the client's own version, which
    // the version request reports as version=1.2.0.
    CirrunSparkClient spark(BaseClient{connection_, client_, "1.2.0"});
    spark.InitSubmit();
    // The ASSERT forms of googletest return without a value, so they do not compile in a function
    // that returns Ran. A parse failure is therefore recorded and the command still runs.
    EXPECT_OK(spark.ParseArgs(args));
    // Created after parsing, so anything the parser prints stays out of the compared text.
    console::ScopedOutputCapture capture;
    Error error = (spark.*command)().error_or_ok();
    // The text is read while the capture is still alive; it is destroyed only after the returned
    // Ran has been built.
    return {error, capture.Text()};
  }

  // The body of the only request sent.
  std::string SentBody() const {
    // Fails when an earlier case's requests were not cleared, as well as when the command sent
    // none or more than one.
    EXPECT_EQ(transport_->requests.size(), 1u);
    // EXPECT does not stop the function, so the empty case is caught here before indexing.
    return transport_->requests.empty() ? "" : transport_->requests[0].body;
  }
};

// Feeds each command a successful reply and compares the whole console text, spacing included. Any
// change to a label, column width or field order shows up here.
TEST_F(SparkCommandsTest, EachCommandPrintsItsResult) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Command command;
    std::string reply;
    std::string want_output;
  };
  // Fields missing from a reply print as their defaults: the detail reply has no SparkSubmitData,
  // yet its whole object appears with zeros, empty texts and nulls. Chinese characters count as
  // two columns: the label 作业ID takes 6 and is padded to the 9 of WorkSpace. The workspace reply
  // carries the password pw-secret, and the expected text has ****** in its place. An empty list
  // still prints its heading, with both counts at 0.
  const std::vector<Case> cases = {
      {"submit", kSubmitArgs, &CirrunSparkClient::SubmitAndPoll,
       R"({"Code":0,"Data":{"JobRunId":"jr-1","WorkspaceId":"ws-1",)"
       R"("Name":"pi","State":"Submitted","WebUI":"http://ui/jr-1",)"
       R"("SparkSubmitData":{"Name":"pi","Params":{"--queue":"q1"}}}})",
       "作业提交成功, JobRunId: jr-1\n"
       "+-----------+----------------+\n"
       "|   属性    |       值       |\n"
       "+-----------+----------------+\n"
       "| 作业ID    | jr-1           |\n"
       "| 作业名称  | pi             |\n"
       "| WorkSpace | ws-1           |\n"
       "| WebUi地址 | http://ui/jr-1 |\n"
       "| 资源状态  | Submitted      |\n"
       "+-----------+----------------+\n"
       "  提交参数  |  {\"Name\":\"pi\",\"SparkDriverCores\":0,"
       "\"SparkDriverMemory\":\"\",\"SparkExecutorCores\":0,"
       "\"SparkExecutorMemory\":\"\",\"SparkNumExecutors\":0,\"Class\":\"\","
       "\"AppResource\":\"\",\"ExtraArgs\":null,\"Conf\":null,\"Jars\":null,"
       "\"Files\":null,\"PyFiles\":null,\"Archives\":null,\"Packages\":null,"
       "\"CacheFile\":null,\"Image\":\"\",\"ProxyUser\":\"\","
       "\"Params\":{\"--queue\":\"q1\"},\"HighPriority\":false}\n"},
      {"detail",
       {"--detail", "jr-1"},
       &CirrunSparkClient::GetJobRun,
       R"({"Code":0,"Data":{"JobRunId":"jr-1","WorkspaceId":"ws-1",)"
       R"("Name":"pi","State":"Running","SubmitTime":"t1","StartTime":"t2",)"
       R"("EndTime":"","WebUI":"u","ReleaseVersion":"3.4.3",)"
       R"("ResourceUsage":0,"GpuResourceUsage":12}})",
       "Detail JobRunId: 【jr-1】\n"
       "       属性       |   值     \n"
       "------------------+----------\n"
       "  作业ID          | jr-1     \n"
       "  作业名称        | pi       \n"
       "  WorkSpace       | ws-1     \n"
       "  状态            | Running  \n"
       "  提交时间        | t1       \n"
       "  开始时间        | t2       \n"
       "  结束时间        |          \n"
       "  WebUi地址       | u        \n"
       "  版本            | 3.4.3    \n"
       "  CU最大资源占用  | 0        \n"
       "  GPU最大资源占用 | 12       \n"
       "  提交参数  |  {\"Name\":\"\",\"SparkDriverCores\":0,"
       "\"SparkDriverMemory\":\"\",\"SparkExecutorCores\":0,"
       "\"SparkExecutorMemory\":\"\",\"SparkNumExecutors\":0,\"Class\":\"\","
       "\"AppResource\":\"\",\"ExtraArgs\":null,\"Conf\":null,\"Jars\":null,"
       "\"Files\":null,\"PyFiles\":null,\"Archives\":null,\"Packages\":null,"
       "\"CacheFile\":null,\"Image\":\"\",\"ProxyUser\":\"\","
       "\"Params\":null,\"HighPriority\":false}\n"},
      {"status",
       {"--status", "jr-1"},
       &CirrunSparkClient::GetJobRunState,
       R"({"Code":0,"Data":{"State":"Running"}})",
       "Get JobRunId: 【jr-1】 Status: 【Running】\n"},
      {"kill",
       {"--kill", "a,b"},
       &CirrunSparkClient::CancelJobRun,
       R"({"Code":0})",
       "Kill JobRunId: 【a,b】 Success\n"},
      {"list",
       {"--list", "5"},
       &CirrunSparkClient::ListJobRuns,
       R"({"Code":0,"Data":{"MaxResults":5,"TotalCount":42,"JobRuns":[)"
       R"({"AppId":"app-1","AppName":"pi","AppStatus":"RUNNING",)"
       R"("jobRunId":"jr-1","SubmitTime":"t1","StartTime":"t2",)"
       R"("EndTime":"","ReleaseVersion":"3.4.3","UsageResource":4,)"
       R"("GpuResourceUsage":0}]}})",
       "Total Application Num: 【42】, List : 【5】\n"
       "ID   |AppId |AppName  |AppStatus |JobRunId |SubmitTime |StartTime  "
       "|EndTime |ReleaseVersion |ResourceUsage  |GpuResourceUsage |\n"
       "---- |----- |-------- |-------   |-------- |---------  |---------- "
       "|------  |-------------- |-------------- |--------------   |\n"
       "1    |app-1 |pi       |RUNNING   |jr-1     |t1         |t2         "
       "|        |3.4.3          |4              |0                |\n"},
      {"list without runs",
       {"--list"},
       &CirrunSparkClient::ListJobRuns,
       R"({"Code":0,"Data":{}})",
       "Total Application Num: 【0】, List : 【0】\n"
       "ID   |AppId |AppName  |AppStatus |JobRunId |SubmitTime |StartTime  "
       "|EndTime |ReleaseVersion |ResourceUsage  |GpuResourceUsage |\n"
       "---- |----- |-------- |-------   |-------- |---------  |---------- "
       "|------  |-------------- |-------------- |--------------   |\n"},
      {"version",
       {"--version"},
       &CirrunSparkClient::GetClientVersion,
       "1.3.0",
       "Client Version: 1.3.0\n"},
      {"workspace",
       {"--detail-workspace"},
       &CirrunSparkClient::DetailWorkspace,
       R"({"Code":0,"RequestId":"r-1","Data":{"WorkspaceId":"ws-1",)"
       R"("WorkspaceName":"main","Status":"RUNNING","CreateTime":"t0",)"
       R"("RunningTime":3600,"ResourceSpec":64,"AllocatedResources":8,)"
       R"("GpuType":"T4","GpuResourceSpec":2,"AllocatedGpuResources":1,)"
       R"("HistoryServer":"http://hs","SparkUser":"admin",)"
       R"("SparkPassword":"pw-secret","MaxCu":64,"RunningJob":true}})",
       "Detail Workspace: 【ws-1】\n"
       "result:  {0  r-1 {{ws-1 main RUNNING  t0 3600   64 0 0    http://hs "
       "8 T4 2 1 } admin ******  0 0 64 0 0 0 0 0 true}}\n"
       "      属性      |    值      \n"
       "----------------+------------\n"
       "  WorkspaceID   | ws-1       \n"
       "  Workspace名称 | main       \n"
       "  状态          | RUNNING    \n"
       "  创建时间      | t0         \n"
       "  运行时间(s)   | 3600       \n"
       "  CU资源配额    | 64         \n"
       "  CU已使用资源  | 8          \n"
       "  GPU型号       | T4         \n"
       "  GPU资源配额   | 2          \n"
       "  GPU已使用资源 | 1          \n"
       "  History地址   | http://hs  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The transport collects requests across cases; without this the count below would be 2 in the
    // second case.
    transport_->requests.clear();
    Ran outcome = Run(c.args, c.command, Body(c.reply));
    EXPECT_OK(outcome.error);
    EXPECT_EQ(outcome.output, c.want_output);
    // Holds for submit as well: with the state Submitted in the reply, SubmitAndPoll sends no
    // second request.
    EXPECT_EQ(transport_->requests.size(), 1u);
  }
}

// Runs every command of the first table against every failure of the second, 6 times 4 pairs. The
// version command is not among them because it judges replies by its own rule, tested separately
// below.
TEST_F(SparkCommandsTest, FailuresReturnTheErrorAfterWhatWasAlreadyPrinted) {
  struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    Command run;
    // Printed before the request, so it stays whatever the outcome.
    std::string printed_first;
  };
  // Detail and workspace announce their target before sending. The workspace id ws-1 is therefore
  // known without a reply and appears even when the service is unreachable.
  const std::vector<CommandCase> commands = {
      {"submit", kSubmitArgs, &CirrunSparkClient::SubmitAndPoll, ""},
      {"detail",
       {"--detail", "x"},
       &CirrunSparkClient::GetJobRun,
       "Detail JobRunId: 【x】\n"},
      {"status", {"--status", "x"}, &CirrunSparkClient::GetJobRunState, ""},
      {"kill", {"--kill", "x"}, &CirrunSparkClient::CancelJobRun, ""},
      {"list", {"--list"}, &CirrunSparkClient::ListJobRuns, ""},
      {"workspace",
       {"--detail-workspace"},
       &CirrunSparkClient::DetailWorkspace,
       "Detail Workspace: 【ws-1】\n"},
  };
  struct Failure {
    const char* name;
    Answer answer;
    // May be empty: a refusal without a Message is still an error, only one with no text.
    std::string want_error;
    // The workspace view shows a decoded reply before judging it.
    std::string workspace_result;
  };
  // The first two replies decode, so the workspace view prints them with zero and empty fields,
  // and the password shows as ****** although none was sent. The last two leave nothing to decode
  // and print no result. An undecodable body is quoted in full in the error, after "rsp body: ".
  const std::vector<Failure> failures = {
      {"refused with a message", Body(R"({"Code":403,"Message":"denied"})"),
       "denied",
       "result:  {403 denied  {{     0   0 0 0     0  0 0 }  ******  "
       "0 0 0 0 0 0 0 0 false}}\n"},
      {"refused without a message", Body(R"({"Code":500})"), "",
       "result:  {500   {{     0   0 0 0     0  0 0 }  ******  "
       "0 0 0 0 0 0 0 0 false}}\n"},
      {"undecodable reply", Body("<html>bad gateway</html>"),
       "rsp body: <html>bad gateway</html>", ""},
      {"unreachable service", Unreachable("connection refused"),
       "connection refused", ""},
  };
  for (const CommandCase& command : commands) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(command.name) + ", " + failure.name);
      Ran outcome = Run(command.args, command.run, failure.answer);
      // Needed besides the message check, because a refusal without a message has the same empty
      // text that a success would have.
      EXPECT_FALSE(outcome.error.ok());
      EXPECT_EQ(outcome.error.message(), failure.want_error);
      std::string want_output = command.printed_first;
      // The one command whose output depends on the kind of failure; for the others only the text
      // printed before the request remains.
      if (command.run == &CirrunSparkClient::DetailWorkspace) {
        want_output += failure.workspace_result;
      }
      EXPECT_EQ(outcome.output, want_output);
    }
  }
}

// The version reply is normally plain text, so it is printed as received unless it is a JSON
// object with a nonzero numeric Code. JSON that falls outside this rule is shown verbatim, not
// rejected.
TEST_F(SparkCommandsTest, VersionShowsAnyBodyButARefusal) {
  struct Case {
    const char* name;
    std::string body;
    std::string want_output;
    // Kept apart from want_error because the refusal without a message fails with an empty text.
    bool want_ok;
    std::string want_error;
  };
  // The array case shows that only a Code at the top level of an object counts: [{"Code":500}] is
  // printed. In the last case Data is a plain string, which must not stop the reply from being
  // recognized as a refusal.
  const std::vector<Case> cases = {
      {"plain text", "1.3.0", "Client Version: 1.3.0\n", true, ""},
      {"object with Code 0", R"({"Code":0,"Message":"x"})",
       "Client Version: {\"Code\":0,\"Message\":\"x\"}\n", true, ""},
      {"object without Code", R"({"Version":"2"})",
       "Client Version: {\"Version\":\"2\"}\n", true, ""},
      {"Code as a text is no verdict", R"({"Code":"500"})",
       "Client Version: {\"Code\":\"500\"}\n", true, ""},
      {"array", R"([{"Code":500}])", "Client Version: [{\"Code\":500}]\n", true,
       ""},
      {"refused", R"({"Code":500})", "", false, ""},
      {"refused with a message and any Data",
       R"({"Code":403,"Message":"denied","RequestId":"r","Data":"v9"})", "",
       false, "denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ran outcome =
        Run({"--version"}, &CirrunSparkClient::GetClientVersion, Body(c.body));
    EXPECT_EQ(outcome.output, c.want_output);
    EXPECT_EQ(outcome.error.ok(), c.want_ok);
    EXPECT_EQ(outcome.error.message(), c.want_error);
  }
  // Only the last case can produce this text. It shows that the refusal is logged with its code,
  // while the returned error carries just the message.
  EXPECT_THAT(log_.Text(), HasSubstr("result code: 403, message: denied"));
}

// A transport failure prints nothing, not even the "Client Version" label, and its text reaches
// both the error and the log.
TEST_F(SparkCommandsTest, VersionFailsWhenTheServiceIsUnreachable) {
  Ran unreachable = Run({"--version"}, &CirrunSparkClient::GetClientVersion,
                        Unreachable("connection refused"));
  EXPECT_EQ(unreachable.error.message(), "connection refused");
  EXPECT_EQ(unreachable.output, "");
  EXPECT_THAT(log_.Text(), HasSubstr("connection refused"));
}

// Compares the request bodies as text, so the order of the JSON fields and the difference between
// null, [] and {} are part of what is checked.
TEST_F(SparkCommandsTest, SendsTheRequestOfEachCommand) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Command command;
    std::string want_action;
    std::string want_body;
  };
  // The fields that follow Action in each body. It ends in a comma so that a case can append its
  // own fields directly.
  const std::string envelope = R"("Version":"2024-08-14","Region":"cn-north",)"
                               R"("WorkspaceId":"ws-1",)";
  // Common start of both submit bodies, built from kSubmitArgs. ExtraArgs is an empty list here
  // because nothing follows app.py, unlike the unused list options, which are sent as null.
  const std::string submit_head =
      envelope + R"("AccessKeyId":"AKID","AccessKeySecret":"sk-secret",)"
                 R"("ReleaseVersion":"3.4.3","SparkSubmitData":{"Name":"",)"
                 R"("SparkDriverCores":1,"SparkDriverMemory":"1g",)"
                 R"("SparkExecutorCores":2,"SparkExecutorMemory":"2g",)"
                 R"("SparkNumExecutors":3,"Class":"","AppResource":"app.py",)"
                 R"("ExtraArgs":[],)";
  // The options go in front of kSubmitArgs because that list ends with the application, and by
  // spark-submit convention whatever follows the application belongs to the application.
  std::vector<std::string> with_conf = {"--conf", "spark.a=1", "--token",
                                        "tok-secret"};
  with_conf.insert(with_conf.end(), kSubmitArgs.begin(), kSubmitArgs.end());
  // An option with its own field, such as --conf, lands in that field, while --token travels in
  // Params under its full name. Detail and status send the same GetJobRun request and differ only
  // in what they print. A list without a count asks for 10 runs. The workspace body adds no
  // fields, so the envelope's last comma is cut off to keep the JSON valid.
  const std::vector<Case> cases = {
      {"submit without --conf", kSubmitArgs, &CirrunSparkClient::SubmitAndPoll,
       "StartJobRun",
       R"({"Action":"StartJobRun",)" + submit_head +
           R"("Conf":null,"Jars":null,"Files":null,"PyFiles":null,)"
           R"("Archives":null,"Packages":null,"CacheFile":null,"Image":"",)"
           R"("ProxyUser":"","Params":{},"HighPriority":false}})"},
      // The service needs the real credentials; only their text forms on
      // the console and in the log are masked.
      {"submit with --conf and --token", with_conf,
       &CirrunSparkClient::SubmitAndPoll, "StartJobRun",
       R"({"Action":"StartJobRun",)" + submit_head +
           R"("Conf":["spark.a=1"],"Jars":null,"Files":null,)"
           R"("PyFiles":null,"Archives":null,"Packages":null,)"
           R"("CacheFile":null,"Image":"","ProxyUser":"",)"
           R"("Params":{"--token":"tok-secret"},"HighPriority":false}})"},
      {"detail",
       {"--detail", "jr-1"},
       &CirrunSparkClient::GetJobRun,
       "GetJobRun",
       R"({"Action":"GetJobRun",)" + envelope + R"("JobRunId":"jr-1"})"},
      {"status",
       {"--status", "jr-1"},
       &CirrunSparkClient::GetJobRunState,
       "GetJobRun",
       R"({"Action":"GetJobRun",)" + envelope + R"("JobRunId":"jr-1"})"},
      // Every "," splits and empty ids are kept; an empty id is left out of
      // its entry.
      {"kill a,,b",
       {"--kill", "a,,b"},
       &CirrunSparkClient::CancelJobRun,
       "CancelJobRun",
       R"({"Action":"CancelJobRun",)" + envelope +
           R"("JobRunIds":[{"JobRunId":"a","JobType":"spark"},)"
           R"({"JobType":"spark"},{"JobRunId":"b","JobType":"spark"}]})"},
      {"list with a count",
       {"--list", "7"},
       &CirrunSparkClient::ListJobRuns,
       "ListJobRuns",
       R"({"Action":"ListJobRuns",)" + envelope + R"("MaxResults":7})"},
      {"list without a count",
       {"--list"},
       &CirrunSparkClient::ListJobRuns,
       "ListJobRuns",
       R"({"Action":"ListJobRuns",)" + envelope + R"("MaxResults":10})"},
      {"workspace",
       {"--detail-workspace"},
       &CirrunSparkClient::DetailWorkspace,
       "DetailWorkspace",
       R"({"Action":"DetailWorkspace",)" +
           envelope.substr(0, envelope.size() - 1) + "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transport_->requests.clear();
    // Only the request matters here, so the default reply {"Code":0} is enough and the result is
    // dropped on purpose.
    static_cast<void>(Run(c.args, c.command));
    EXPECT_EQ(SentBody(), c.want_body);
    // The action is sent twice, in the body and as a header, and the two must agree.
    EXPECT_EQ(transport_->HeaderOf(0, "Action"), c.want_action);
  }
}

TEST_F(SparkCommandsTest, VersionAsksWithTheClientsOwnVersion) {
  static_cast<void>(
      Run({"--version"}, &CirrunSparkClient::GetClientVersion, Body("1.3.0")));
  // Must be an ASSERT, since the following lines index the first request.
  ASSERT_EQ(transport_->requests.size(), 1u);
  EXPECT_EQ(transport_->requests[0].method, "GET");
  // This is the version Run gave the client, not the 1.3.0 of the reply. It travels in the query
  // of a GET.
  EXPECT_THAT(transport_->requests[0].url, HasSubstr("version=1.2.0"));
}

// Follows three secrets: two given as options and echoed by the service, and the access key secret
// sk-secret that goes into the request. Each must be absent from both the console and the log.
TEST_F(SparkCommandsTest, SubmitNeverShowsOrLogsACredential) {
  std::vector<std::string> args = {"--token", "tok-s3cr3t", "--qvs-secret-key",
                                   "qvs-s3cr3t"};
  args.insert(args.end(), kSubmitArgs.begin(), kSubmitArgs.end());
  // The service echoes Params back in the job run it reports.
  Ran outcome =
      Run(args, &CirrunSparkClient::SubmitAndPoll,
          Body(R"({"Code":0,"Data":{"JobRunId":"jr-1","SparkSubmitData":{)"
               R"("Params":{"--qvs-secret-key":"qvs-s3cr3t",)"
               R"("--token":"tok-s3cr3t"}}}})"));
  ASSERT_OK(outcome.error);
  // The mask has a fixed length and the option names stay readable. The console shows Params as
  // JSON, a different text form from the log's, so each form needs its own check.
  EXPECT_THAT(outcome.output,
              HasSubstr(R"("Params":{"--qvs-secret-key":"******",)"
                        R"("--token":"******"})"));

  const std::string log = log_.Text();
  // The access key id stays visible and only the secret after it is masked. Finding this text also
  // proves that the request was logged, without which the absence checks below would pass on an
  // empty log.
  EXPECT_THAT(log, HasSubstr("start run request is: {{ws-1} AKID ****** "
                             "3.4.3 {"));
  EXPECT_THAT(log, HasSubstr("map[--qvs-secret-key:****** --token:******]"));
  for (const std::string& text : {outcome.output, log}) {
    EXPECT_THAT(text, Not(HasSubstr("tok-s3cr3t")));
    EXPECT_THAT(text, Not(HasSubstr("qvs-s3cr3t")));
    EXPECT_THAT(text, Not(HasSubstr("sk-secret")));
  }
}

// No token is given on the command line here, so masking has to go by the option's name in the
// reply and not by comparing with a value the client knows. The --name entry keeps its value, and
// the keys come out sorted although the reply lists --token first.
TEST_F(SparkCommandsTest, DetailMasksTheTokenTheServiceEchoes) {
  Ran outcome = Run({"--detail", "jr-1"}, &CirrunSparkClient::GetJobRun,
                    Body(R"({"Code":0,"Data":{"SparkSubmitData":{)"
                         R"("Params":{"--token":"","--name":"x"}}}})"));
  ASSERT_OK(outcome.error);
  // Even an empty token is shown as the mask, so its length never shows.
  EXPECT_THAT(outcome.output,
              HasSubstr(R"("Params":{"--name":"x","--token":"******"})"));
}

TEST_F(SparkCommandsTest, KillFailureIsLoggedWithTheIdsAsGiven) {
  Ran outcome = Run({"--kill", "a,b"}, &CirrunSparkClient::CancelJobRun,
                    Body(R"({"Code":1,"Message":"no such run"})"));
  EXPECT_EQ(outcome.error.message(), "no such run");
  // Isolates one line so that both checks apply to the same log entry. The ids appear as the typed
  // text a,b, although the request splits them into separate entries.
  const std::string line = LogLineWith(log_.Text(), "Kill JobRunId");
  EXPECT_THAT(line, HasSubstr("[I] "));
  // EndsWith works because LogLineWith leaves out the line break; it also ensures that nothing
  // follows the reason.
  EXPECT_THAT(
      line, EndsWith("Kill JobRunId: 【a,b】 Failed, Reason:【no such run】"));
}

}  // namespace
}  // namespace cirrun::engines::spark
