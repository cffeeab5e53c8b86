/*
 * Hands requests straight to an emulator's Handle and checks the status, body and other fields of
 * the reply. Typed requests go through SignedPost, then Handle, then Decoded, while the driver log
 * is asked for with a signed GET query. A fake clock drives the runs: under the test config a run
 * is pending for 1000 ms and then runs for 2000 ms unless it is cancelled first. Each test gets
 * its own clock and emulator, so ids start again at jr-1. The script and fault tests build their
 * emulator themselves, because scripts and faults are passed to its constructor.
 */
#include "emulator/server/emulator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "api/datas/job_run.h"
#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_log.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "emulator/server/emulator_fixture.h"
#include "support/error_text.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

class EmulatorTest : public QuietEmulatorTest {
 protected:
  template <Record R>
  Reply Post(const std::string& action, const R& request) {
    return emulator_.Handle(SignedPost(action, request));
  }

  // StartJobRun answers with the run's whole view, so its reply decodes as a GetJobRunResponse and
  // the id is taken from there.
  std::string SubmitSpark(const std::string& name) {
    datas::StartJobRunRequest request{.Base = {kWorkspace},
                                      .ReleaseVersion = "3.4.3"};
    request.SparkSubmitData.Name = name;
    request.SparkSubmitData.SparkDriverCores = 1;
    return Decoded<datas::GetJobRunResponse>(Post("StartJobRun", request))
        .Data.JobRunId;
  }

  datas::GetJobRunResponseBodyJobRun GetSpark(const std::string& id) {
    return Decoded<datas::GetJobRunResponse>(
               Post("GetJobRun", datas::GetJobRunRequest{.Base = {kWorkspace},
                                                         .JobRunId = id}))
        .Data;
  }

  datas::GetRayJobRunRspData GetRay(const std::string& id) {
    return Decoded<datas::GetRayJobRunRsp>(
               Post("GetRayJobRun",
                    datas::GetJobRunRequest{.Base = {kWorkspace},
                                            .JobRunId = id}))
        .Data;
  }

  // The job type picks the action as well as filling the entry's field: "ray" goes to
  // CancelRayJobRun and any other value to CancelJobRun.
  Reply Cancel(const std::string& id, const std::string& job_type) {
    datas::CancelJobRunRequest request{
        .Base = {kWorkspace},
        .JobRunIds = {{{.JobRunId = id, .JobType = job_type}}}};
    return Post(job_type == "ray" ? "CancelRayJobRun" : "CancelJobRun",
                request);
  }

  // The lines of a Spark run's whole driver log, without the page's meta.
  std::string WholeLog(const std::string& id) {
    // Reads a single page of at most 10000 lines, which is enough for the short logs compared here
    // but would cut a longer one.
    const Reply page = Logs("from=0&page=0&pod=" + id + "-driver&size=10000");
    // The meta is the first line. In a body without a newline, find gives npos, and npos + 1 wraps
    // to 0, so the whole body is returned.
    return page.body.substr(page.body.find('\n') + 1);
  }

  Reply Logs(const std::string& query) {
    // The signature covers the query string, so the query has to be complete before signing and
    // cannot be changed on the finished request.
    return emulator_.Handle(
        SignedRequest("GET", "Action=GetSparkLog&" + query, "GetSparkLog", ""));
  }

  // Asserts a refusal: the HTTP status, the same Code, and the message.
  static void ExpectRefused(const Reply& reply, int status,
                            const std::string& message) {
    EXPECT_EQ(reply.status, status) << reply.body;
    const auto decoded = Decoded<datas::HttpResponse>(reply);
    EXPECT_EQ(decoded.Code, status);
    EXPECT_EQ(decoded.Message, message);
    // Some refusals quote parts of the request, such as the key id or the region. The signing
    // secret must not be among them.
    EXPECT_EQ(reply.body.find(kSecret), std::string::npos);
  }

  // Must stay declared before emulator_, which is constructed with it. Advancing it is how the
  // tests make time pass for the runs.
  FakeClock clock_{TestEpoch()};
  Emulator emulator_{TestConfig(), clock_};
};

TEST_F(EmulatorTest, RejectsRequestsNotSignedWithItsKeyAndRegion) {
  const datas::GetJobRunRequest request{.Base = {kWorkspace}};
  struct Case {
    const char* name;
    Signing signing;
    std::string message;
  };
  // Each case overrides one field of Signing and leaves the others at their defaults, so just one
  // check can fail. The last is signed 16 minutes before the clock's 10:00:00, at 09:44:00, which
  // is one minute outside the allowed 15.
  const Case cases[] = {
      {"wrong secret", {.secret = "other-secret"}, "signature does not match"},
      {"unknown key",
       {.key_id = "AKIDOTHER"},
       "unknown access key id AKIDOTHER"},
      {"other region",
       {.region = "cn-south-9"},
       "credential scope region cn-south-9 is not cn-north-1"},
      {"other service",
       {.service = "s3"},
       "credential scope service s3 is not vxo"},
      {"signed too long ago",
       {.time = TestEpoch() - std::chrono::minutes(16)},
       "X-Amz-Date 20240814T094400Z is more than 15 minutes from the server's "
       "time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(emulator_.Handle(SignedPost("GetJobRun", request, c.signing)),
                  403, "signature check failed: " + c.message);
  }

  api::ReceivedRequest tampered = SignedPost("GetJobRun", request);
  // The space goes in before the closing brace, so the body is still valid JSON with the same
  // meaning. Only the signature over the exact bytes can tell the difference.
  tampered.body.insert(tampered.body.size() - 1, " ");
  ExpectRefused(emulator_.Handle(tampered), 403,
                "signature check failed: signature does not match");

  api::ReceivedRequest unsigned_request = SignedPost("GetJobRun", request);
  std::erase_if(unsigned_request.headers, [](const auto& header) {
    return header.first == "Authorization";
  });
  ExpectRefused(emulator_.Handle(unsigned_request), 403,
                "signature check failed: missing Authorization header");
}

TEST_F(EmulatorTest, RefusesAWorkspaceThatIsNotItsOwn) {
  // This request is signed correctly, so the 403 comes from the workspace id and not from the
  // signature check.
  ExpectRefused(Post("DetailWorkspace",
                     datas::DetailWorkspaceRequest{.Base = {"ws-other"}}),
                403, "workspace \"ws-other\" is not known to this service");
  const auto detail = Decoded<datas::DetailWorkspaceResponse>(Post(
      "DetailWorkspace", datas::DetailWorkspaceRequest{.Base = {kWorkspace}}));
  EXPECT_EQ(detail.Data.WorkspaceData.WorkspaceId, kWorkspace);
  EXPECT_FALSE(detail.Data.SparkPassword.empty());
}

TEST_F(EmulatorTest, RefusesMalformedRequestsWithCode400) {
  struct Case {
    const char* name;
    api::ReceivedRequest request;
    std::string message;
  };
  // Left without its closing brace on purpose, so that a case can append a field and the brace, or
  // the brace alone.
  const std::string envelope =
      R"({"Action":"ListJobRuns","Version":"2024-08-14","WorkspaceId":"ws-test")";
  // These requests are signed as sent, so they get past the signature check and fail on their
  // content. SignedRequest takes the method, the query, the Action header and the body, which lets
  // a case make the header and the body disagree.
  const Case cases[] = {
      {"not JSON", SignedRequest("POST", "", "ListJobRuns", "{oops"),
       "malformed request body: "},
      {"wrong type",
       SignedRequest("POST", "", "ListJobRuns",
                     envelope + R"(,"MaxResults":"10"})"),
       "malformed request body: "},
      {"negative count",
       SignedRequest("POST", "", "ListJobRuns",
                     envelope + R"(,"MaxResults":-1})"),
       "MaxResults must not be negative"},
      {"unknown action",
       SignedRequest("POST", "", "DropTables",
                     R"({"Action":"DropTables","Version":"2024-08-14"})"),
       "unknown Action: DropTables"},
      {"no action", SignedRequest("POST", "", "", R"({"Version":"x"})"),
       "missing Action"},
      {"header and body disagree",
       SignedRequest("POST", "", "GetJobRun", envelope + "}"),
       "Action header GetJobRun does not match Action ListJobRuns"},
      {"JSON action as a query",
       SignedRequest("GET", "Action=ListJobRuns", "ListJobRuns", ""),
       "action ListJobRuns expects POST"},
      {"other API version",
       SignedRequest("POST", "", "ListJobRuns",
                     R"({"Action":"ListJobRuns","Version":"2019-01-01"})"),
       "unsupported Version \"2019-01-01\", expected 2024-08-14"},
      {"bad page number",
       SignedRequest("GET", "Action=GetSparkLog&page=-1&pod=x", "GetSparkLog",
                     ""),
       "page must be a whole number 0..1000000000, got \"-1\""},
      {"kill nothing",
       SignedPost(
           "CancelJobRun",
           datas::CancelJobRunRequest{.Base = {kWorkspace}, .JobRunIds = {{}}}),
       "JobRunIds is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = emulator_.Handle(c.request);
    EXPECT_EQ(reply.status, 400);
    const auto decoded = Decoded<datas::HttpResponse>(reply);
    EXPECT_EQ(decoded.Code, 400);
    // Only the start is compared, because for a body that does not parse the message goes on with
    // details of the parse error.
    EXPECT_TRUE(decoded.Message.starts_with(c.message)) << decoded.Message;
  }
}

TEST_F(EmulatorTest, SparkRunMovesThroughItsStatesWithTheClock) {
  datas::StartJobRunRequest request{.Base = {kWorkspace},
                                    .ReleaseVersion = "3.4.3"};
  request.SparkSubmitData.Name = "pi";
  request.SparkSubmitData.SparkDriverCores = 1;
  request.SparkSubmitData.SparkExecutorCores = 2;
  request.SparkSubmitData.SparkNumExecutors = 3;
  // The view has to give the submitted data back unchanged, these parameters included, as the JSON
  // comparison below checks.
  request.SparkSubmitData.Params = {{{"--token", "t"}}};
  const Reply submitted = Post("StartJobRun", request);
  const auto run = Decoded<datas::GetJobRunResponse>(submitted).Data;
  EXPECT_EQ(run.JobRunId, "jr-1");
  EXPECT_EQ(run.State, "PENDING");
  EXPECT_EQ(run.SubmitTime, "2024-08-14 10:00:00");
  EXPECT_EQ(datas::ToJson(run.SparkSubmitData),
            datas::ToJson(request.SparkSubmitData));

  clock_.Advance(milliseconds(1000));
  auto running = GetSpark("jr-1");
  EXPECT_EQ(running.State, "RUNNING");
  EXPECT_EQ(running.StartTime, "2024-08-14 10:00:01");
  // Driver cores plus executor cores times executors: 1 + 2 * 3 = 7.
  EXPECT_EQ(running.ResourceUsage, 7);

  clock_.Advance(milliseconds(2000));
  auto done = GetSpark("jr-1");
  EXPECT_EQ(done.State, "SUCCEEDED");
  EXPECT_EQ(done.EndTime, "2024-08-14 10:00:03");
  // Counted in seconds from the start and not from the submission: 10:00:03 minus 10:00:01 is 2.
  EXPECT_EQ(done.RunningTime, 2);

  ExpectRefused(Post("GetJobRun", datas::GetJobRunRequest{.Base = {kWorkspace},
                                                          .JobRunId = "jr-9"}),
                404, "job run not found: jr-9");
}

TEST_F(EmulatorTest, CancelMovesUnfinishedRunsAndRefusesUnknownIds) {
  const std::string finished = SubmitSpark("a");
  // Run a, submitted at 0 ms, ends at 3000 ms and is over by now. Run b is submitted at 5000 ms,
  // starts at 6000 ms and is still running when the clock reaches 6500 ms below.
  clock_.Advance(milliseconds(5000));
  const std::string running = SubmitSpark("b");
  clock_.Advance(milliseconds(1500));
  auto cancel = [&](const std::vector<std::string>& ids) {
    // The inner braces make a list that is present but empty; the loop appends through the arrow,
    // which needs a list to be there.
    datas::CancelJobRunRequest request{.Base = {kWorkspace}, .JobRunIds = {{}}};
    for (const std::string& id : ids) {
      request.JobRunIds->push_back({.JobRunId = id, .JobType = "spark"});
    }
    return Post("CancelJobRun", request);
  };

  // The running id comes first, so cancelling entry by entry until an unknown one turned up would
  // already have stopped it. The ids must be checked before the first change. The empty id is
  // listed too, which leaves the gap before the comma.
  ExpectRefused(cancel({running, "", "jr-x"}), 404,
                "job run not found: , jr-x");
  EXPECT_EQ(GetSpark(running).State, "RUNNING") << "nothing was cancelled";

  // A finished run in the list is not an error; it keeps its state while the other run is
  // cancelled.
  EXPECT_EQ(Decoded<datas::HttpResponse>(cancel({finished, running})).Code, 0);
  EXPECT_EQ(GetSpark(finished).State, "SUCCEEDED");
  const auto cancelled = GetSpark(running);
  EXPECT_EQ(cancelled.State, "CANCELLED");
  // The cancel came at 6500 ms, and times are shown in whole seconds, rounded down.
  EXPECT_EQ(cancelled.EndTime, "2024-08-14 10:00:06");
}

TEST_F(EmulatorTest, ARunEndsInTheOutcomeItsConfChose) {
  const Strings conf = {{"spark.x=1", "cirrun.emulator.outcome=FAILED",
                         "cirrun.emulator.error-reason=boom"}};
  datas::StartJobRunRequest spark{.Base = {kWorkspace}};
  spark.SparkSubmitData.Conf = conf;
  const std::string spark_id =
      Decoded<datas::GetJobRunResponse>(Post("StartJobRun", spark))
          .Data.JobRunId;
  datas::SubmitRayJobRequest ray{.Base = {kWorkspace}};
  ray.RaySubmitData.Conf = conf;
  const std::string ray_id =
      Decoded<datas::SubmitRayJobRsp>(Post("StartRayJobRun", ray))
          .Data.JobRunId;
  // Sent with the same conf as the run before it, so this run would also fail with "boom" if it
  // were left alone.
  const std::string cancelled_id =
      Decoded<datas::SubmitRayJobRsp>(Post("StartRayJobRun", ray))
          .Data.JobRunId;

  // State, ErrorReason and EndTime of a run's view.
  using Shown = std::tuple<std::string, std::string, std::string>;
  // Generic because the Spark and Ray views are different record types that share these three
  // field names.
  auto shown = [](const auto& view) {
    return Shown(view.State, view.ErrorReason, view.EndTime);
  };
  // The last millisecond before the chosen outcome takes effect at 3000 ms. Both uncancelled runs
  // must still show as running, with no reason and no end time.
  clock_.Advance(milliseconds(2999));
  EXPECT_EQ(Cancel(cancelled_id, "ray").status, 200);
  EXPECT_EQ(shown(GetSpark(spark_id)), Shown("RUNNING", "", ""));
  EXPECT_EQ(shown(GetRay(ray_id)), Shown("RUNNING", "", ""));

  clock_.Advance(milliseconds(1));
  const Shown failed("FAILED", "boom", "2024-08-14 10:00:03");
  EXPECT_EQ(shown(GetSpark(spark_id)), failed);
  EXPECT_EQ(shown(GetRay(ray_id)), failed);
  const auto rows = Decoded<datas::ListJobRunsResponse>(
      Post("ListJobRuns", datas::ListJobRunsRequest{.Base = {kWorkspace}}));
  EXPECT_EQ((*rows.Data.JobRuns)[0].AppStatus, "FAILED");
  EXPECT_EQ((*rows.Data.JobRuns)[0].EndTime, "2024-08-14 10:00:03");

  // The cancel at 2999 ms shows as second 02 and brings its own reason. Reaching 3000 ms
  // afterwards must not replace it with the outcome from the conf.
  EXPECT_EQ(shown(GetRay(cancelled_id)),
            Shown("CANCELLED", "job run was cancelled", "2024-08-14 10:00:02"))
      << "a cancel before the end wins";
}

// However a run ends, its driver log stops growing then, and the lines
// written just before the end are still served after it.
TEST_F(EmulatorTest, DriverLogEndsWithTheRunAndKeepsItsLastLines) {
  datas::StartJobRunRequest chosen{.Base = {kWorkspace}};
  chosen.SparkSubmitData.Conf = {{"cirrun.emulator.outcome=FAILED"}};
  const std::string failed =
      Decoded<datas::GetJobRunResponse>(Post("StartJobRun", chosen))
          .Data.JobRunId;
  // Submitted at the same fake instant as the failing run, so the two logs can be compared as
  // whole texts, time stamps included.
  const std::string succeeded = SubmitSpark("default");
  const std::string cancelled = SubmitSpark("cancelled");

  // A running job logs a step every 200 ms from its start at 1000 ms: step 7 falls at 2400 ms and
  // step 8 at 2600 ms. Nothing is due between 2499 ms and the cancel at 2500 ms, so the text read
  // here must be the cancelled run's final log.
  clock_.Advance(milliseconds(2499));
  const std::string before_cancel = WholeLog(cancelled);
  clock_.Advance(milliseconds(1));
  EXPECT_EQ(Cancel(cancelled, "spark").status, 200);
  clock_.Advance(milliseconds(499));
  // The clock stands at 2999 ms, so step 9, from 2800 ms, is the last line and step 10 is not due
  // yet.
  const std::string before_end = WholeLog(failed);
  EXPECT_EQ(WholeLog(succeeded), before_end);
  EXPECT_TRUE(before_end.ends_with("10:00:02.800 INFO driver: step 9"));

  // Moves to 63000 ms, a minute past the end. Only step 10 may be new, since it falls on the end
  // at 3000 ms; a log that went on would have gained about 300 more lines.
  clock_.Advance(milliseconds(60001));
  for (const std::string& id : {failed, succeeded}) {
    EXPECT_EQ(WholeLog(id),
              before_end + "\n2024-08-14 10:00:03.000 INFO driver: step 10");
  }
  EXPECT_EQ(WholeLog(cancelled), before_cancel);
  EXPECT_TRUE(before_cancel.ends_with("10:00:02.400 INFO driver: step 7"));
}

TEST_F(EmulatorTest, ListsNewestFirstWithTheRowKeysTheRecordsDeclare) {
  SubmitSpark("first");
  SubmitSpark("second");
  SubmitSpark("third");
  clock_.Advance(milliseconds(1000));
  const Reply reply =
      Post("ListJobRuns",
           datas::ListJobRunsRequest{.Base = {kWorkspace}, .MaxResults = 2});
  const auto list = Decoded<datas::ListJobRunsResponse>(reply).Data;
  // Counts the runs there are, not the rows returned: three exist while MaxResults cuts the list
  // to two.
  EXPECT_EQ(list.TotalCount, 3);
  EXPECT_EQ(list.MaxResults, 2);
  ASSERT_EQ(list.JobRuns->size(), 2u);
  EXPECT_EQ((*list.JobRuns)[0].JobRunId, "jr-3");
  EXPECT_EQ((*list.JobRuns)[1].AppName, "second");
  // The raw text pins how the keys are spelled in the reply, with jobRunId starting in lower case
  // and UsageResource in upper case. The decoded fields alone would not show that.
  EXPECT_NE(reply.body.find(R"("jobRunId":"jr-3")"), std::string::npos);
  EXPECT_NE(reply.body.find(R"("UsageResource":)"), std::string::npos);
}

TEST_F(EmulatorTest, ServesTheDriverLogOfASparkRunsDriverPod) {
  const std::string id = SubmitSpark("long-log-demo");
  clock_.Advance(milliseconds(1400));
  const Reply page = Logs("from=4995&page=3&pod=" + id + "-driver&size=10000");
  EXPECT_EQ(page.content_type, kTextContentType);
  datas::SparkLogResponseMetaV1 meta;
  ASSERT_OK(
      datas::DecodeJson(page.body.substr(0, page.body.find('}') + 1), meta));
  EXPECT_EQ(meta.Total, 35002);
  // The page and the offset add up: 3 * 10000 + 4995 = 34995. Of 35002 lines that leaves 7, far
  // fewer than the page size.
  EXPECT_EQ(meta.Position, 34995);
  EXPECT_EQ(meta.Count, 7);
  EXPECT_TRUE(page.body.ends_with("INFO driver: step 35002"));

  // A pod that no run has gives an empty page with zero counts, unlike GetJobRun, which refuses an
  // unknown id with 404.
  const Reply unknown = Logs("from=0&page=0&pod=jr-404-driver&size=1");
  EXPECT_TRUE(unknown.body.starts_with(R"({"count":0,"total":0,)"));
}

TEST_F(EmulatorTest, RayRunsVolumesAndSyncJobs) {
  datas::SubmitRayJobRequest ray{.Base = {kWorkspace}};
  ray.RaySubmitData.Name = "train";
  const auto submitted =
      Decoded<datas::SubmitRayJobRsp>(Post("StartRayJobRun", ray)).Data;
  EXPECT_EQ(submitted.State, "PENDING");
  clock_.Advance(milliseconds(1000));
  const auto listed = Decoded<datas::ListRayJobRsp>(
      Post("ListRayJobRuns", datas::ListJobRunsRequest{.Base = {kWorkspace}}));
  ASSERT_EQ(listed.Data.JobRuns->size(), 1u);
  EXPECT_EQ((*listed.Data.JobRuns)[0].State, "RUNNING");
  // Although ids are shared between the two kinds of run, the Spark action does not find a Ray
  // run.
  ExpectRefused(Post("GetJobRun",
                     datas::GetJobRunRequest{.Base = {kWorkspace},
                                             .JobRunId = submitted.JobRunId}),
                404, "job run not found: " + submitted.JobRunId);

  // The volume's name must not contain "tok", or the search of the reply below would find the name
  // instead of the token.
  const datas::CreateJuiceFsRequest volume{
      .Base = {kWorkspace}, .Name = "data", .Token = "tok"};
  const Reply created = Post("CreateJuiceFs", volume);
  EXPECT_EQ(created.body.find("tok"), std::string::npos)
      << "the token is not echoed";
  ExpectRefused(Post("CreateJuiceFs", volume), 409,
                "volume data already exists");

  datas::CreateJuiceFsSyncJobRequest sync{.Base = {kWorkspace},
                                          .JuiceFsName = "data",
                                          .JuiceFsToken = "wrong",
                                          .QvsUrl = "bucket/x"};
  ExpectRefused(Post("CreateJuiceFsJob", sync), 403,
                "JuiceFsToken does not match the volume's token");
  sync.JuiceFsToken = "tok";
  EXPECT_EQ(Decoded<datas::HttpResponse>(Post("CreateJuiceFsJob", sync)).Code,
            0);
  const auto jobs = Decoded<datas::ListJuiceFsSyncJobRsp>(
      Post("ListJuiceFsSyncJob",
           datas::ListJuiceFsSyncJobRequest{.Base = {kWorkspace}}));
  // Exactly one job also shows that the attempt with the wrong token left nothing behind.
  ASSERT_EQ(jobs.Data.Jobs->size(), 1u);
  EXPECT_EQ((*jobs.Data.Jobs)[0].Status, "PENDING");

  const auto volumes = Decoded<datas::ListJuiceFsRsp>(
      Post("ListJuiceFs", datas::ListJuiceFsRequest{.Base = {kWorkspace}}));
  ASSERT_EQ(volumes.Data.JuiceFss->size(), 1u);
  const std::string volume_id = (*volumes.Data.JuiceFss)[0].JuiceFsId;
  const datas::DeleteJuiceFsRequest remove{.Base = {kWorkspace},
                                           .JuiceFsId = volume_id};
  EXPECT_EQ(Decoded<datas::HttpResponse>(Post("DeleteJuiceFs", remove)).Code,
            0);
  // Deleting is not repeatable: the second request for the same id is refused as unknown.
  ExpectRefused(Post("DeleteJuiceFs", remove), 404,
                "volume not found: " + volume_id);
}

using EmulatorScriptTest = QuietEmulatorTest;

TEST_F(EmulatorScriptTest, AnswersScriptedActionsInOrderThenRepeatsTheLast) {
  // Body is a JSON string, so the script can hold replies that are not JSON at all, such as the
  // HTML page, and an object has to be escaped inside it.
  auto script = Script::Parse(R"({"Actions":[{"Action":"GetJobRun","Replies":[
      {"Status":200,"Body":"<html>busy</html>"},
      {"Status":500,"Body":"{\"Code\":0}","DelayMs":250}]}]})");
  ASSERT_OK(script);
  FakeClock clock(TestEpoch());
  Emulator emulator(TestConfig(), clock, std::move(script).value());
  // One signed request is sent several times. It stays valid because this clock is not advanced,
  // so the signing time keeps within the limit.
  const auto get = SignedPost(
      "GetJobRun",
      datas::GetJobRunRequest{.Base = {kWorkspace}, .JobRunId = "x"});

  const Reply first = emulator.Handle(get);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "<html>busy</html>");
  // The first pass takes the second scripted reply; the next finds the script used up and must get
  // that reply again, delay included.
  for (int i = 0; i < 2; ++i) {
    const Reply later = emulator.Handle(get);
    EXPECT_EQ(later.status, 500);
    EXPECT_EQ(later.body, R"({"Code":0})");
    EXPECT_EQ(later.delay, milliseconds(250));
  }
  const Reply listed = emulator.Handle(SignedPost(
      "ListJobRuns", datas::ListJobRunsRequest{.Base = {kWorkspace}}));
  EXPECT_EQ(Decoded<datas::ListJobRunsResponse>(listed).Code, 0)
      << "actions the script does not name come from the state";

  auto bad_signature = get;
  // The added space changes the signed bytes. GetJobRun is still scripted, so the 403 shows that
  // the signature is checked before the script is looked at.
  bad_signature.body += " ";
  EXPECT_EQ(emulator.Handle(bad_signature).status, 403)
      << "a script does not bypass the signature check";
}

using EmulatorFaultTest = QuietEmulatorTest;

TEST_F(EmulatorFaultTest, FaultsComeAfterTheSignatureCheckAndBeforeTheAnswer) {
  FakeClock clock(TestEpoch());
  // A submit takes the two StartJobRun faults in turn, while a list request matches neither of
  // them and takes the "*" one.
  Emulator emulator(TestConfig(), clock, std::nullopt,
                    FaultQueue({{"StartJobRun", FaultKind::kReset, 1},
                                {"StartJobRun", FaultKind::kResetAfter, 1},
                                {"*", FaultKind::kUnavailable, 1}}));
  datas::StartJobRunRequest start{.Base = {kWorkspace},
                                  .ReleaseVersion = "3.4.3"};
  start.SparkSubmitData.SparkDriverCores = 1;
  const auto submit = SignedPost("StartJobRun", start);
  const auto list = SignedPost("ListJobRuns",
                               datas::ListJobRunsRequest{.Base = {kWorkspace}});
  // This sends a ListJobRuns request of its own, so it would use up the "*" fault if called before
  // the 503 check below, and would then decode a fault reply instead of a count.
  auto runs = [&] {
    return Decoded<datas::ListJobRunsResponse>(emulator.Handle(list))
        .Data.TotalCount;
  };

  auto unsigned_submit = submit;
  unsigned_submit.body += " ";
  EXPECT_EQ(emulator.Handle(unsigned_submit).status, 403)
      << "a refused request takes no fault";
  // The refused request before this one left the queue alone, so the plain reset is still first in
  // line.
  EXPECT_TRUE(emulator.Handle(submit).drop_connection);
  const Reply unavailable = emulator.Handle(list);
  EXPECT_EQ(unavailable.status, 503) << "any action takes the * fault";
  EXPECT_EQ(runs(), 0) << "a reset comes before the action";
  const Reply done = emulator.Handle(submit);
  EXPECT_TRUE(done.drop_connection);
  // The reply holds the new run even though the connection is to be dropped. A client would see
  // the same failure as with a plain reset, but the run exists.
  EXPECT_EQ(Decoded<datas::GetJobRunResponse>(done).Data.JobRunId, "jr-1");
  EXPECT_EQ(runs(), 1) << "reset-after does the action";
  EXPECT_FALSE(emulator.Handle(submit).drop_connection)
      << "the faults are used up";
  EXPECT_EQ(runs(), 2);
}

}  // namespace
}  // namespace cirrun::emulator
