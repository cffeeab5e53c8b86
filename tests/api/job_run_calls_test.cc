/*
 * Runs a real client against a fake transport, so that requests, decoded replies and log entries
 * can be checked without a network. The fixture builds the client and installs the transport; a
 * test then queues replies, makes its calls, and looks at the kept requests, the returned value or
 * the captured log. Replies are handed out in the order they were queued, so they must be queued
 * before the call, and a call with none queued gets status 200 with code 0. Job-run calls log
 * their failures as well as returning them, while the log query only returns its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "api/fake_http_transport.h"
#include "support/log_capture.h"

namespace cirrun::api {
namespace {

using cirrun::testing::LogCapture;
using testing::FakeHttpTransport;
using ::testing::HasSubstr;
using ::testing::Not;

class JobRunCallsTest : public ::testing::Test {
 protected:
  JobRunCallsTest() {
    auto client = NewClient({.AccessKeyId = "AKID",
                             .AccessKeySecret = "s3cret",
                             .Region = "cn-north",
                             .Endpoint = "http://127.0.0.1:8080"});
    // EXPECT because ASSERT can't be used in a constructor.
    EXPECT_TRUE(client.ok());
    client_ = client.value();
    // Must come before the first call, so that the requests reach the fake. The transport exists
    // by now, since member initialisers run before this body.
    client_->SetTransport(transport_);
  }

  datas::GetJobRunRequest GetRequest() const {
    datas::GetJobRunRequest request;
    request.Base.WorkspaceId = "w-1";
    request.JobRunId = "j-1";
    return request;
  }

  // Declared first, so the capture is in place before the constructor body creates the client, and
  // it is destroyed after the client.
  LogCapture log_;
  // Shared with the client, so a test can queue replies and read the kept requests while the
  // client uses the same object.
  std::shared_ptr<FakeHttpTransport> transport_ =
      std::make_shared<FakeHttpTransport>();
  std::shared_ptr<Client> client_;
};

TEST_F(JobRunCallsTest, GetJobRunSendsEnvelopeAndDecodesReply) {
  transport_->Reply(
      200,
      R"({"Code":0,"RequestId":"r","Data":{"JobRunId":"j-1","State":"Running"}})");
  auto reply = client_->GetJobRun(GetRequest());
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  EXPECT_EQ(reply.value().Data.State, "Running");
  // Stops the test before requests[0] is read from an empty vector.
  ASSERT_EQ(transport_->requests.size(), 1u);
  EXPECT_EQ(transport_->requests[0].method, "POST");
  // Compares the exact text, which fixes the key order: envelope first, then the request. The
  // region comes from the client's settings, as GetRequest doesn't set one.
  EXPECT_EQ(
      transport_->requests[0].body,
      R"({"Action":"GetJobRun","Version":"2024-08-14","Region":"cn-north",)"
      R"("WorkspaceId":"w-1","JobRunId":"j-1"})");
}

TEST_F(JobRunCallsTest, CallsShareTheRequestIdAndSendTheirOwnAction) {
  datas::ListJobRunsRequest list;
  list.Base.WorkspaceId = "w-1";
  datas::CancelJobRunRequest cancel;
  cancel.Base.WorkspaceId = "w-1";
  cancel.JobRunIds =
      std::vector<datas::JobRun>{{.JobRunId = "j-1", .JobType = "spark"}};
  // Left empty on purpose: only the headers of this call are checked, and the fake answers with
  // success whatever the body holds.
  datas::StartJobRunRequest start;
  ASSERT_TRUE(client_->ListJobRuns(list).ok());
  ASSERT_TRUE(client_->CancelJobRun(cancel).ok());
  ASSERT_TRUE(client_->StartJobRun(start).ok());
  ASSERT_EQ(transport_->requests.size(), 3u);
  EXPECT_EQ(transport_->HeaderOf(0, "Action"), "ListJobRuns");
  EXPECT_EQ(transport_->HeaderOf(1, "Action"), "CancelJobRun");
  EXPECT_EQ(transport_->HeaderOf(2, "Action"), "StartJobRun");
  EXPECT_THAT(transport_->requests[1].body,
              HasSubstr(R"("Action":"CancelJobRun")"));
  // Compared with the client's own value first, which proves the header is present. Without that,
  // the two comparisons below would also pass if the header were missing from all three requests.
  EXPECT_EQ(transport_->HeaderOf(0, "X-Zvk-Request-Id"),
            client_->Header.at("X-Zvk-Request-Id"));
  EXPECT_EQ(transport_->HeaderOf(1, "X-Zvk-Request-Id"),
            transport_->HeaderOf(0, "X-Zvk-Request-Id"));
  EXPECT_EQ(transport_->HeaderOf(2, "X-Zvk-Request-Id"),
            transport_->HeaderOf(0, "X-Zvk-Request-Id"));
}

TEST_F(JobRunCallsTest, ReplyIsJudgedByCodeNotStatus) {
  // Status 503 with code 0 counts as success; the HTTP status alone doesn't make a call fail.
  transport_->Reply(503, R"({"Code":0,"Data":{"JobRunId":"j-1"}})");
  auto reply = client_->GetJobRun(GetRequest());
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  EXPECT_EQ(reply.value().Data.JobRunId, "j-1");
}

TEST_F(JobRunCallsTest, FailuresAreLoggedAndReturned) {
  struct Case {
    const char* name;
    bool transport_fails;
    std::string body;
    std::string want_error;
    std::string want_log;
  };
  // For the transport case, body holds the failure's message and not a reply. Code 500 without a
  // message must still be an error, though its text is empty. Each wanted log text starts with "):
  // ", the end of the entry's prefix, so it also fixes how the message begins; the page case stops
  // before the parser's own wording.
  const std::vector<Case> cases = {
      {"transport", true, "Post \"http://127.0.0.1:8080\": refused",
       "Post \"http://127.0.0.1:8080\": refused",
       "): call api error: Post \"http://127.0.0.1:8080\": refused\n"},
      {"html page", false, "<html>502 Bad Gateway</html>",
       "rsp body: <html>502 Bad Gateway</html>",
       "): convert body: <html>502 Bad Gateway</html>,  error: "},
      {"code without message", false, R"({"Code":500})", "",
       "): result code: 500, message: \n"},
      {"code with message", false, R"({"Code":404,"Message":"no such run"})",
       "no such run", "): result code: 404, message: no such run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.transport_fails) {
      transport_->Fail(c.body);
    } else {
      transport_->Reply(200, c.body);
    }
    auto reply = client_->GetJobRun(GetRequest());
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().message(), c.want_error);
    EXPECT_THAT(log_.Text(), HasSubstr("[E] "));
    EXPECT_THAT(log_.Text(), HasSubstr(c.want_log));
  }
}

TEST_F(JobRunCallsTest, QueryCallsDoNotLogTheirFailures) {
  transport_->Fail("Get \"x\": refused");
  auto page = client_->Logs({.PodName = "p"});
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error().message(), "Get \"x\": refused");
  // The same kind of transport failure gives an "[E] " entry in GetJobRun, so this checks a
  // difference between the calls and not just a quiet log.
  EXPECT_THAT(log_.Text(), Not(HasSubstr("[E] ")));
}

}  // namespace
}  // namespace cirrun::api
