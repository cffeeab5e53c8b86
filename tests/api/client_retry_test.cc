// Sending a request again: which attempts are repeated, the pauses between
// them, what is logged, and what the call returns in the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "api/sigv4.h"
#include "http/url.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"
#include "support/fake_retry_seams.h"
#include "support/log_capture.h"

namespace cirrun::api {
namespace {

using namespace std::chrono_literals;
using cirrun::testing::ErrorText;
using cirrun::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeHttpTransport;
using testing::FakeRetryPauser;
using testing::FixedRetryRandom;
using ::testing::HasSubstr;
using ::testing::Not;

// Shared by MakeClient and Failed, so an expected error names the same endpoint the client was
// given.
constexpr const char* kEndpoint = "http://127.0.0.1:8080";

// Every client made in a test shares one transport and one pauser, so requests and pauses add up
// across clients. Tests that loop over cases clear whichever list they compare per case.
class ClientRetryTest : public ::testing::Test {
 protected:
  // A client allowing `max_attempts` ("" for the setting left out), its
  // random pauses `share` of the most they may be.
  std::shared_ptr<Client> MakeClient(std::string max_attempts,
                                     double share = 1.0) {
    auto client = NewClient({.AccessKeyId = "AKID",
                             .AccessKeySecret = "s3cret",
                             .Region = "cn-north",
                             .Endpoint = kEndpoint,
                             .MaxAttempts = std::move(max_attempts)});
    EXPECT_OK(client);
    client.value()->SetTransport(transport_);
    // The fixed share makes pauses exact. The most a pause may be starts at 1000ms and doubles, so
    // share 1.0 gives 1000, 2000 and 4000ms, while 0.5 gives 500 and 1000ms.
    client.value()->SetRetrySeams(pauser_,
                                  std::make_shared<FixedRetryRandom>(share));
    return client.value();
  }

  // The action's request as a JSON POST.
  static Result<std::string> Post(Client& client, const std::string& action,
                                  const std::atomic<bool>* cancel = nullptr) {
    // CallApi takes no action argument, so this header is what tells the client which action is
    // being sent, and with it which failures may be repeated. It stays set on the client until the
    // next Post.
    client.Header["Action"] = action;
    return client.CallApi("POST", "{}", client.Header, cancel);
  }

  // Used both to script a failure and to state the expected error, which shows that the
  // transport's text comes back unchanged.
  std::string Failed(const std::string& reason) const {
    return "Post \"" + std::string(kEndpoint) + "\": " + reason;
  }

  LogCapture log_;
  std::shared_ptr<FakeHttpTransport> transport_ =
      std::make_shared<FakeHttpTransport>();
  std::shared_ptr<FakeRetryPauser> pauser_ =
      std::make_shared<FakeRetryPauser>();
};

TEST_F(ClientRetryTest, WithoutTheSettingOneFailureFailsAtOnce) {
  // An empty setting and "1" must behave alike: one attempt, whatever the outcome.
  for (const std::string setting : {"", "1"}) {
    SCOPED_TRACE("MaxAttempts \"" + setting + "\"");
    transport_->requests.clear();
    auto client = MakeClient(setting);
    transport_->Fail(Failed("failed to connect to 127.0.0.1 port 8080: "
                            "Connection refused"),
                     SendFailure::kNotSent);
    EXPECT_EQ(ErrorText(Post(*client, "GetJobRun")),
              Failed("failed to connect to 127.0.0.1 port 8080: Connection "
                     "refused"));
    // A read answered by 503 with a Retry-After would be repeated if more attempts were allowed.
    // Here the body comes back as a success, because CallApi does not judge the status.
    transport_->Reply(503, "busy", "1");
    auto busy = Post(*client, "GetJobRun");
    ASSERT_OK(busy);
    EXPECT_EQ(busy.value(), "busy");
    // Two requests for two Post calls, so neither was repeated.
    EXPECT_EQ(transport_->requests.size(), 2u);
  }
  // Checked after the loop without clearing in between, so it covers both settings.
  EXPECT_TRUE(pauser_->pauses.empty());
  EXPECT_THAT(log_.Text(), Not(HasSubstr("retry")));
}

// What one attempt of a case comes to.
struct Attempt {
  long status = 0;  // 0: the transport fails as `failure` says
  std::string retry_after;
  // Read only when status is 0. Together with status 0, kNone stands for a failure that is not
  // repeated even for a read, as the malformed case below shows.
  SendFailure failure = SendFailure::kNone;
};

// Reads are repeated after a reset, a 429 or one of the 5xx replies listed. Writes are repeated
// only when the request was not sent, or was answered by 429 or by 503 with a Retry-After. After
// any other outcome here the server may have acted on the write, so sending it again could run it
// twice.
TEST_F(ClientRetryTest, RepeatsWhatTheActionAllowsAndReturnsTheLastOutcome) {
  const Attempt reset{0, "", SendFailure::kAfterSending};
  const Attempt refused{0, "", SendFailure::kNotSent};
  const Attempt malformed{0, "", SendFailure::kNone};
  const Attempt ok{200};
  struct Case {
    const char* name;
    std::string action;
    std::string max_attempts;
    std::vector<Attempt> attempts;
    // Also picks the expected outcome: attempt number want_sent is the one whose body or error the
    // call must return.
    size_t want_sent;
    // One entry fewer than want_sent in each case, since a pause comes only between two attempts.
    std::vector<std::chrono::milliseconds> want_pauses;
  };
  // A pause is the longer of the backoff and Retry-After: "3" turns the first 1000ms into 3000ms,
  // while "0" leaves it at 1000ms. A Retry-After of "61" is not waited for, so the call ends with
  // that reply.
  const std::vector<Case> cases = {
      {"read after a reset", "GetJobRun", "3", {reset, ok}, 2, {1000ms}},
      {"read, every attempt used",
       "ListJobRuns",
       "4",
       {{503}, {502}, {500}, {504}},
       4,
       {1000ms, 2000ms, 4000ms}},
      {"read, Retry-After longer",
       "DetailWorkspace",
       "3",
       {{429, "3"}, ok},
       2,
       {3000ms}},
      {"read, Retry-After too long", "GetRayJobRun", "3", {{503, "61"}}, 1, {}},
      {"read, a verdict", "ListJuiceFs", "3", {malformed}, 1, {}},
      {"read, a client error", "ListJuiceFsSyncJob", "3", {{404}}, 1, {}},
      {"write not sent",
       "StartJobRun",
       "3",
       {refused, refused, ok},
       3,
       {1000ms, 2000ms}},
      {"write after a reset", "StartJobRun", "3", {reset}, 1, {}},
      {"write 503 without Retry-After", "CancelJobRun", "3", {{503}}, 1, {}},
      {"write 503 with Retry-After",
       "CancelJobRun",
       "3",
       {{503, "0"}, ok},
       2,
       {1000ms}},
      {"write 429", "StartRayJobRun", "2", {{429}, {429}}, 2, {1000ms}},
      {"write 500", "StartRayJobRun", "3", {{500}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transport_->requests.clear();
    pauser_->pauses.clear();
    auto client = MakeClient(c.max_attempts);
    // Each case scripts exactly want_sent attempts, so a correct run leaves nothing queued for the
    // next case. Numbering the texts lets the checks below tell which attempt was returned.
    for (size_t i = 0; i < c.attempts.size(); ++i) {
      const Attempt& a = c.attempts[i];
      const std::string text = "attempt " + std::to_string(i + 1);
      if (a.status == 0) {
        transport_->Fail(Failed(text), a.failure);
      } else {
        transport_->Reply(a.status, text, a.retry_after);
      }
    }
    auto body = Post(*client, c.action);
    // The attempt that stood is the last one sent.
    const std::string last = "attempt " + std::to_string(c.want_sent);
    // Only a transport failure becomes an error. When the last attempt got a reply, its body is
    // returned whatever the status, so the case ending in 504 yields "attempt 4" as a success.
    if (c.attempts[c.want_sent - 1].status == 0) {
      EXPECT_EQ(ErrorText(body), Failed(last));
    } else {
      ASSERT_OK(body);
      EXPECT_EQ(body.value(), last);
    }
    EXPECT_EQ(transport_->requests.size(), c.want_sent);
    EXPECT_THAT(pauser_->pauses, ElementsAreArray(c.want_pauses));
  }
}

TEST_F(ClientRetryTest, QueryRequestsReadWhateverTheirAction) {
  auto client = MakeClient("2");
  // Failing after sending would stop a write, so the second request shows that the query was
  // treated as a read.
  transport_->Fail("Get \"...\": connection reset by peer",
                   SendFailure::kAfterSending);
  transport_->Reply(200, "page");
  auto body = client->QueryApi("GetSparkLog", {{"JobRunId", "jr-1"}});
  ASSERT_OK(body);
  EXPECT_EQ(body.value(), "page");
  ASSERT_EQ(transport_->requests.size(), 2u);
  EXPECT_EQ(transport_->requests[0].url, transport_->requests[1].url);
}

TEST_F(ClientRetryTest, EachRetryIsLoggedWithItsPauseAndReason) {
  // With a share of 0.5 the two pauses are half of 1000ms and half of 2000ms, which gives the
  // 500ms and 1000ms expected in the log.
  auto client = MakeClient("3", 0.5);
  transport_->Fail(Failed("connection reset by peer"),
                   SendFailure::kAfterSending);
  transport_->Reply(503, "busy");
  // Only two outcomes are scripted; the third attempt gets the fake's default reply.
  ASSERT_OK(Post(*client, "GetJobRun"));
  const std::string log = log_.Text();
  // The number logged is that of the attempt about to be sent, so the first retry reads "2 of 3".
  // A transport failure is logged with its text, a refused reply with its status.
  EXPECT_THAT(log, HasSubstr("): retry 2 of 3 in 500ms: " +
                             Failed("connection reset by peer") + "\n"));
  EXPECT_THAT(log, HasSubstr("): retry 3 of 3 in 1000ms: HTTP status 503\n"));
  EXPECT_THAT(log, Not(HasSubstr("s3cret")));
}

// What a server would see of `request`, for checking its signature.
ReceivedRequest AsReceived(const http::HttpRequest& request) {
  // The signature covers path and query as separate parts, so the URL is split before the check.
  auto url = http::SplitUrl(request.url);
  EXPECT_OK(url);
  return {request.method, url.value().path, url.value().query, request.headers,
          request.body};
}

TEST_F(ClientRetryTest, EveryAttemptIsTheSameRequestSignedOnce) {
  auto client = MakeClient("2");
  transport_->Fail(Failed("connection reset by peer"),
                   SendFailure::kAfterSending);
  ASSERT_OK(Post(*client, "GetJobRun"));
  ASSERT_EQ(transport_->requests.size(), 2u);
  const http::HttpRequest& first = transport_->requests[0];
  const http::HttpRequest& second = transport_->requests[1];
  EXPECT_EQ(second.method, first.method);
  EXPECT_EQ(second.url, first.url);
  EXPECT_EQ(second.body, first.body);
  std::vector<std::string> first_names;
  std::vector<std::string> second_names;
  for (const auto& header : first.headers) {
    first_names.push_back(header.first);
  }
  for (const auto& header : second.headers) {
    second_names.push_back(header.first);
  }
  // Names are compared in order, so a retry may neither repeat nor drop a header. The values of
  // the signed ones are covered by the signature check at the end.
  EXPECT_EQ(second_names, first_names);
  EXPECT_THAT(second_names,
              ElementsAre("Host", "Action", "Content-Type", "Version",
                          "X-Zvk-Product", "X-Zvk-Region", "X-Zvk-Request-Id",
                          "X-Zvk-Source", "X-Amz-Date", "Authorization"));
  // Run on the second attempt, since that is the one that would fail if its headers had changed
  // after signing.
  EXPECT_OK(VerifySigV4(AsReceived(second), "s3cret"));
}

TEST_F(ClientRetryTest, AnInterruptInThePauseOrTheRequestEndsTheCall) {
  std::atomic<bool> cancel{false};
  auto client = MakeClient("5");
  transport_->Fail(Failed("connection reset by peer"),
                   SendFailure::kAfterSending);
  // Raises the flag from inside the first pause. The call must then end with the cancel text
  // instead of the connection failure that led to the pause, and without a second request.
  pauser_->during = [&cancel] { cancel = true; };
  EXPECT_EQ(ErrorText(Post(*client, "GetJobRun", &cancel)),
            Failed("request cancelled"));
  EXPECT_EQ(transport_->requests.size(), 1u);
  EXPECT_EQ(pauser_->pauses.size(), 1u);

  // A flag raised while the request was out: its failure stands unpaused.
  transport_->requests.clear();
  // The flag is still true from the first half, yet the first attempt is sent all the same; what
  // it prevents is the pause and the retry.
  transport_->Fail(Failed("request cancelled"), SendFailure::kAfterSending);
  EXPECT_EQ(ErrorText(Post(*client, "GetJobRun", &cancel)),
            Failed("request cancelled"));
  EXPECT_EQ(transport_->requests.size(), 1u);
  // Still one because pauses was not cleared: it is the pause from the first half.
  EXPECT_EQ(pauser_->pauses.size(), 1u);
}

TEST_F(ClientRetryTest, NewClientRefusesAnInvalidSetting) {
  // Calls NewClient directly, as MakeClient expects success. The value 11 is the first above the
  // allowed range.
  auto client = NewClient({.AccessKeyId = "AKID",
                           .AccessKeySecret = "s3cret",
                           .Endpoint = kEndpoint,
                           .MaxAttempts = "11"});
  EXPECT_EQ(ErrorText(client),
            "invalid MaxAttempts 11: must be an integer from 1 to 10");
}

}  // namespace
}  // namespace cirrun::api
