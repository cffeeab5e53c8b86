// The judged call every engine uses: the request on the wire, the Action
// header, and the judgement of the reply by its Code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "api/datas/job_run.h"
#include "api/datas/spark_submit.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"
#include "support/log_capture.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using cirrun::testing::LogCapture;
using testing::FakeHttpTransport;
using ::testing::HasSubstr;
using ::testing::Not;

// The fixture's members are built before the constructor body runs, so log_ already captures when
// NewClient is called and transport_ is a real object when it is handed over. Each test scripts
// replies on transport_ and reads the sent requests back from it.
class ClientCallTest : public ::testing::Test {
 protected:
  ClientCallTest() {
    auto client = NewClient({.AccessKeyId = "AKID",
                             .AccessKeySecret = "s3cret",
                             .Region = "cn-north",
                             .Endpoint = "http://127.0.0.1:8080"});
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the enclosing
    // function and cannot be used in a constructor.
    EXPECT_OK(client);
    client_ = client.value();
    client_->SetTransport(transport_);
  }

  // Sets one field of the shared Base and one of the request itself, so the body on the wire shows
  // where each kind lands.
  Result<datas::GetJobRunResponse> GetJobRun() {
    datas::GetJobRunRequest request;
    request.Base.WorkspaceId = "w-1";
    request.JobRunId = "j-1";
    return client_->Call<datas::GetJobRunResponse>("GetJobRun", request);
  }

  LogCapture log_;
  std::shared_ptr<FakeHttpTransport> transport_ =
      std::make_shared<FakeHttpTransport>();
  std::shared_ptr<Client> client_;
};

TEST_F(ClientCallTest, SendsTheEnvelopeAndDecodesTheReply) {
  transport_->Reply(
      200,
      R"({"Code":0,"RequestId":"r","Data":{"JobRunId":"j-1","State":"Running"}})");
  auto reply = GetJobRun();
  ASSERT_OK(reply);
  EXPECT_EQ(reply.value().Data.State, "Running");
  ASSERT_EQ(transport_->requests.size(), 1u);
  EXPECT_EQ(transport_->requests[0].method, "POST");
  // The body is compared as exact text, so field order counts. Action comes from the call's name
  // and Region from the client's settings; the request object sets neither. The envelope fields
  // come first, then WorkspaceId from Base, then JobRunId.
  EXPECT_EQ(
      transport_->requests[0].body,
      R"({"Action":"GetJobRun","Version":"2024-08-14","Region":"cn-north",)"
      R"("WorkspaceId":"w-1","JobRunId":"j-1"})");
}

TEST_F(ClientCallTest, EachCallSetsItsActionAndKeepsTheRequestId) {
  datas::ListJobRunsRequest list;
  datas::CancelJobRunRequest cancel;
  // No reply is scripted here, so both calls depend on the fake's own default being accepted as a
  // success.
  ASSERT_OK(client_->Call<datas::HttpResponse>("ListJobRuns", list));
  ASSERT_OK(client_->CallRaw("CancelJobRun", cancel));
  ASSERT_EQ(transport_->requests.size(), 2u);
  EXPECT_EQ(transport_->HeaderOf(0, "Action"), "ListJobRuns");
  EXPECT_EQ(transport_->HeaderOf(1, "Action"), "CancelJobRun");
  EXPECT_THAT(transport_->requests[1].body,
              HasSubstr(R"("Action":"CancelJobRun")"));
  // The entry stays set to the last action sent.
  EXPECT_EQ(client_->Header.at("Action"), "CancelJobRun");
  // The request id belongs to the client, not to a call: both requests carry the value held in
  // Header.
  EXPECT_EQ(transport_->HeaderOf(0, "X-Zvk-Request-Id"),
            client_->Header.at("X-Zvk-Request-Id"));
  EXPECT_EQ(transport_->HeaderOf(1, "X-Zvk-Request-Id"),
            transport_->HeaderOf(0, "X-Zvk-Request-Id"));
}

TEST_F(ClientCallTest, ReplyIsJudgedByCodeNotStatus) {
  // The fixture leaves MaxAttempts out, so the 503 is not sent again. Its body goes on to be
  // judged, and Code 0 makes the call succeed.
  transport_->Reply(503, R"({"Code":0,"Data":{"JobRunId":"j-1"}})");
  auto reply = GetJobRun();
  ASSERT_OK(reply);
  EXPECT_EQ(reply.value().Data.JobRunId, "j-1");
}

TEST_F(ClientCallTest, FailuresAreLoggedAndReturned) {
  struct Case {
    const char* name;
    bool transport_fails;
    std::string body;
    std::string want_error;
    std::string want_log;
  };
  // In the transport case the body doubles as the failure text. The HTML case's log text stops
  // after "error: " because the decoder's own words follow. A non-zero Code without a Message
  // gives an empty error text, so there the code is found in the log alone.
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
    auto reply = GetJobRun();
    EXPECT_EQ(ErrorText(reply), c.want_error);
    EXPECT_THAT(log_.Text(), HasSubstr("[E] "));
    EXPECT_THAT(log_.Text(), HasSubstr(c.want_log));
  }
}

TEST_F(ClientCallTest, UndecodableReplyShowsItsCredentialsMasked) {
  // The text is not valid JSON and neither value was given to the client, so masking has to go by
  // the field names found in the raw text.
  transport_->Reply(200,
                    R"(<p>{"Token": "tk-1", "AccessKeySecret":"sk-2"</p>)");
  auto reply = GetJobRun();
  EXPECT_EQ(
      ErrorText(reply),
      R"(rsp body: <p>{"Token": "******", "AccessKeySecret":"******"</p>)");
  EXPECT_THAT(log_.Text(), Not(HasSubstr("tk-1")));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("sk-2")));
}

TEST_F(ClientCallTest, DecoderMessageDoesNotEchoTheBody) {
  // Parsing breaks at the x, after a complete Token pair. A message quoting what had been read so
  // far would therefore carry the token into the log.
  transport_->Reply(200, R"({"Token":"tk-secret" x})");
  ASSERT_FALSE(GetJobRun().ok());
  EXPECT_THAT(log_.Text(), HasSubstr("syntax error while parsing object"));
  EXPECT_THAT(log_.Text(), HasSubstr("; expected '}'"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("tk-secret")));
}

TEST_F(ClientCallTest, WatchSeesTheReplyBeforeItIsJudged) {
  struct Case {
    const char* name;
    std::string body;
    // What the watch saw, in order: "body", then "decoded <State>".
    std::vector<std::string> want_seen;
    bool want_ok;
  };
  // The refused case still sees the decoded reply, since the watch runs before Code 403 fails the
  // call. A body that cannot be decoded reaches only the first callback.
  const std::vector<Case> cases = {
      {"accepted",
       R"({"Code":0,"Data":{"State":"Running"}})",
       {"body", "decoded Running"},
       true},
      {"refused",
       R"({"Code":403,"Data":{"State":"Gone"}})",
       {"body", "decoded Gone"},
       false},
      {"undecodable", "<html>", {"body"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transport_->Reply(200, c.body);
    std::vector<std::string> seen;
    datas::GetJobRunRequest request;
    // Both callbacks capture locals by reference, which holds because they have run by the time
    // seen is compared below.
    auto reply = client_->Call<datas::GetJobRunResponse>(
        "GetJobRun", request,
        {.body =
             [&](std::string_view body) {
               EXPECT_EQ(body, c.body);
               seen.push_back("body");
             },
         .decoded =
             [&](const datas::GetJobRunResponse& decoded) {
               seen.push_back("decoded " + decoded.Data.State);
             }});
    EXPECT_EQ(reply.ok(), c.want_ok);
    EXPECT_EQ(seen, c.want_seen);
  }
}

}  // namespace
}  // namespace cirrun::api
