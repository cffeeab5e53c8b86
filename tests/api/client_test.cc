/*
 * Checks the client's unjudged calls, from the headers it starts with, through signing and
 * sending, to the body or error handed back. Settings supplies the connection values, MakeClient
 * builds a client from them and swaps in the fixture's fake transport, and the tests then inspect
 * the requests that transport recorded. AsReceived turns a recorded request into the server's view
 * of it, so that VerifySigV4 can check the signature against the same secret. For CallApi a test
 * puts the Action into the client's Header itself, whereas QueryApi sets it from its argument. The
 * last two tests hold requests instead, so they read the signed request from the client and not
 * from the transport.
 */
#include "api/client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "api/sigv4.h"
#include "http/url.h"
#include "support/error_text.h"
#include "support/fake_http_transport.h"
#include "support/log_capture.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using cirrun::testing::LogCapture;
using ::testing::ElementsAre;
using testing::FakeHttpTransport;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

// MaxAttempts is left out, so a call sends one attempt and the tests can expect exactly one
// recorded request.
CirrunConnection Settings(std::string endpoint = "http://127.0.0.1:8080") {
  return {.AccessKeyId = "AKID",
          .AccessKeySecret = "s3cret",
          .Region = "cn-north",
          .Endpoint = std::move(endpoint),
          .WorkspaceId = "w-1"};
}

// What a server would see of `request`, for checking its signature.
ReceivedRequest AsReceived(const http::HttpRequest& request) {
  // Path and query are signed as separate parts, so they are taken apart here. A bad URL is only
  // recorded as a failure, because gtest's fatal assertions need a function returning void.
  auto url = http::SplitUrl(request.url);
  EXPECT_OK(url);
  return {request.method, url.value().path, url.value().query, request.headers,
          request.body};
}

// A test may make several clients; they share transport_, so their requests collect in one list.
// log_ is in place before a test body runs and therefore also captures what NewClient logs.
class ClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<Client> MakeClient(CirrunConnection settings = Settings()) {
    auto client = NewClient(settings);
    EXPECT_OK(client);
    client.value()->SetTransport(transport_);
    return client.value();
  }

  LogCapture log_;
  std::shared_ptr<FakeHttpTransport> transport_ =
      std::make_shared<FakeHttpTransport>();
};

TEST_F(ClientTest, NewClientSetsFixedHeadersAndLogsWithoutSecret) {
  auto client = MakeClient();
  EXPECT_EQ(client->AccessKeyId, "AKID");
  EXPECT_EQ(client->AccessKeySecret, "s3cret");
  EXPECT_EQ(client->RegionId, "cn-north");
  EXPECT_EQ(client->Endpoint, "http://127.0.0.1:8080");
  // A reference into the client's Header, valid as long as client lives and the entry stays. The
  // id differs from run to run, so later expectations are built from it.
  const std::string& id = client->Header.at("X-Zvk-Request-Id");
  // The form of a version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(
      id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                     "[0-9a-f]{12}")))
      << id;
  // Header is compared in key order and as a whole, so it also shows that a new client has no
  // Action entry yet.
  EXPECT_THAT(
      client->Header,
      ElementsAre(Pair("Content-Type", "application/json"),
                  Pair("Version", "2024-08-14"),
                  Pair("X-Zvk-Product", "Cirrun-spark"),
                  Pair("X-Zvk-Region", "cn-north"),
                  Pair("X-Zvk-Request-Id", id), Pair("X-Zvk-Source", "vxo")));
  EXPECT_THAT(log_.Text(),
              HasSubstr("): client: &{AKID ****** cn-north "
                        "http://127.0.0.1:8080 map[Content-Type:application/"
                        "json Version:2024-08-14 X-Zvk-Product:Cirrun-spark "
                        "X-Zvk-Region:cn-north X-Zvk-Request-Id:" +
                        id + " X-Zvk-Source:vxo]}\n"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("s3cret")));
  // A second client gets its own id, so ids are made per client and not once per process.
  EXPECT_NE(MakeClient()->Header.at("X-Zvk-Request-Id"), id);
}

TEST_F(ClientTest, CallApiPostsBodyToEndpointSigned) {
  auto client = MakeClient();
  client->Header["Action"] = "GetJobRun";
  transport_->Reply(200, "reply");
  // The characters <, & and > must reach the wire as they are, neither escaped for HTML nor for
  // JSON.
  auto body = client->CallApi("POST", R"({"a":"<&>"})", client->Header);
  ASSERT_OK(body);
  EXPECT_EQ(body.value(), "reply");

  ASSERT_EQ(transport_->requests.size(), 1u);
  const http::HttpRequest& sent = transport_->requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://127.0.0.1:8080");
  EXPECT_EQ(sent.body, R"({"a":"<&>"})");
  std::vector<std::string> names;
  for (const auto& header : sent.headers) {
    names.push_back(header.first);
  }
  // Host comes first, then the client's own headers in key order. The date and Authorization come
  // last because they are added when the request is signed.
  EXPECT_THAT(names,
              ElementsAre("Host", "Action", "Content-Type", "Version",
                          "X-Zvk-Product", "X-Zvk-Region", "X-Zvk-Request-Id",
                          "X-Zvk-Source", "X-Amz-Date", "Authorization"));
  EXPECT_EQ(transport_->HeaderOf(0, "Host"), "127.0.0.1:8080");
  EXPECT_EQ(transport_->HeaderOf(0, "Action"), "GetJobRun");
  // The date and the signature vary: each is checked for its form, then
  // replaced, and the rest compared whole.
  std::string authorization = *transport_->HeaderOf(0, "Authorization");
  // Skips the five characters of "AKID/" to land on the first digit of the date.
  const size_t date = authorization.find("AKID/") + 5;
  // The signature is the last field and hexadecimal, so the last '=' in the header is the one in
  // front of it.
  const size_t signature = authorization.rfind('=') + 1;
  // Fatal on a mismatch, since the fixed-length cuts below rely on 64 digits, the hexadecimal
  // length of a SHA-256 value, running to the end.
  ASSERT_EQ(authorization.size(), signature + 64);
  EXPECT_EQ(authorization.substr(date, 8).find_first_not_of("0123456789"),
            std::string::npos);
  EXPECT_EQ(
      authorization.substr(signature).find_first_not_of("0123456789abcdef"),
      std::string::npos);
  // The later part is replaced first. "<date>" is two characters shorter than the eight digits, so
  // replacing the date first would shift the signature and leave its offset wrong.
  authorization.replace(signature, 64, "<signature>");
  authorization.replace(date, 8, "<date>");
  EXPECT_EQ(authorization,
            "AWS4-HMAC-SHA256 Credential=AKID/<date>/cn-north/vxo/"
            "aws4_request, SignedHeaders=action;content-type;host;version;"
            "x-amz-date;x-zvk-product;x-zvk-region;x-zvk-request-id;"
            "x-zvk-source, Signature=<signature>");
  // Uses the recorded request, which the replacements above did not touch because authorization is
  // a copy.
  EXPECT_OK(VerifySigV4(AsReceived(sent), "s3cret"));
}

TEST_F(ClientTest, HostIsTheEndpointAuthority) {
  struct Case {
    std::string endpoint;
    std::string host;
  };
  const std::vector<Case> cases = {
      {"http://vxo.cn-north.api.cirrun.test", "vxo.cn-north.api.cirrun.test"},
      {"https://secure.example:8443", "secure.example:8443"},
      {"http://h:1/", "h:1"},
      {"HTTP://upper", "upper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    transport_->requests.clear();
    auto client = MakeClient(Settings(c.endpoint));
    // No Action was set on this fresh client, so the signature must also hold for a request
    // without that header.
    ASSERT_OK(client->CallApi("POST", "{}", client->Header));
    ASSERT_EQ(transport_->requests.size(), 1u);
    EXPECT_EQ(transport_->requests[0].url, c.endpoint);
    EXPECT_EQ(transport_->HeaderOf(0, "Host"), c.host);
    EXPECT_OK(VerifySigV4(AsReceived(transport_->requests[0]), "s3cret"));
  }
}

TEST_F(ClientTest, EndpointWithoutHttpSchemeFailsUnsent) {
  // MakeClient expects NewClient to succeed, so a wrong scheme shows up at the first call and not
  // when the client is made.
  auto client = MakeClient(Settings("ftp://h"));
  auto body = client->CallApi("POST", "{}", client->Header);
  EXPECT_EQ(ErrorText(body),
            "invalid endpoint URL \"ftp://h\": expected http:// or https://");
  EXPECT_TRUE(transport_->requests.empty());
}

TEST_F(ClientTest, QueryApiSortsAndEscapesParametersAndAsksForJson) {
  auto client = MakeClient();
  transport_->Reply(200, "2.0.0");
  auto body = client->QueryApi("GetClientVersion", {{"version", "1.2 3&x"}});
  ASSERT_OK(body);
  EXPECT_EQ(body.value(), "2.0.0");
  // The caller passes only version; the client adds Action, Region and Version. Sorting puts
  // capitals before small letters, so Version and version stay two separate parameters. In the
  // value the space becomes + and the ampersand %26, which keeps "x" from turning into a parameter
  // of its own.
  std::string want_url =
      "http://127.0.0.1:8080?Action=GetClientVersion&Region=cn-north&"
      "Version=2024-08-14&version=1.2+3%26x";
  ASSERT_EQ(transport_->requests.size(), 1u);
  const http::HttpRequest& sent = transport_->requests[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.url, want_url);
  EXPECT_EQ(sent.body, "");
  EXPECT_EQ(client->Header.at("Action"), "GetClientVersion");
  EXPECT_EQ(transport_->HeaderOf(0, "Action"), "GetClientVersion");
  EXPECT_EQ(transport_->HeaderOf(0, "Accept"), "application/json");
  // Accept is part of the signature, so it has to be added before signing.
  EXPECT_THAT(*transport_->HeaderOf(0, "Authorization"),
              HasSubstr("SignedHeaders=accept;action;content-type;host;"));
  EXPECT_OK(VerifySigV4(AsReceived(sent), "s3cret"));
  EXPECT_THAT(log_.Text(), HasSubstr("[D] "));
  EXPECT_THAT(log_.Text(), HasSubstr("): requestURL: " + want_url + "\n"));
}

TEST_F(ClientTest, EmptyCredentialsFailSigningAndSendNothing) {
  struct Case {
    const char* name;
    std::string key_id;
    std::string secret;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"no key id", "", "s3cret",
       "VpcClient sign aws v4 failed: access key id is empty"},
      {"no secret", "AKID", "",
       "VpcClient sign aws v4 failed: secret access key is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CirrunConnection settings = Settings();
    settings.AccessKeyId = c.key_id;
    settings.AccessKeySecret = c.secret;
    auto client = MakeClient(settings);
    // Both ways of sending are tried, because each must stop at the signing error before it
    // reaches the transport.
    auto json = client->CallApi("POST", "{}", client->Header);
    EXPECT_EQ(ErrorText(json), c.want);
    auto query = client->QueryApi("GetClientVersion", {{"version", "1"}});
    EXPECT_EQ(ErrorText(query), c.want);
    EXPECT_TRUE(transport_->requests.empty());
  }
}

TEST_F(ClientTest, ErrorStatusStillReturnsTheBody) {
  auto client = MakeClient();
  transport_->Reply(500, R"({"Code":500,"Message":"boom"})");
  auto body = client->CallApi("POST", "{}", client->Header);
  ASSERT_OK(body);
  // The error status and the non-zero Code are both left for the caller to judge; at this level
  // any reply counts as a success.
  EXPECT_EQ(body.value(), R"({"Code":500,"Message":"boom"})");
}

TEST_F(ClientTest, TransportFailureIsReturnedAsItCameAndNotLogged) {
  auto client = MakeClient();
  transport_->Fail("Get \"http://127.0.0.1:8080?...\": refused");
  auto body = client->QueryApi("GetClientVersion", {{"version", "1"}});
  EXPECT_EQ(ErrorText(body), "Get \"http://127.0.0.1:8080?...\": refused");
  // The judged Call logs such a failure as "call api error", so an error entry from here would
  // report it twice.
  EXPECT_THAT(log_.Text(), Not(HasSubstr("[E] ")));
}

// A held request is the one the transport would have been given, framed as
// it goes on the wire; nothing reaches the transport, and the first request
// is the one kept.
TEST_F(ClientTest, HeldRequestsAreSignedAndKeptButNeverSent) {
  auto client = MakeClient(Settings("http://127.0.0.1:8080/api"));
  // Three attempts are allowed to show that a held request is not taken for a failure worth
  // repeating.
  client->SetMaxAttempts(3);
  client->HoldRequests();
  client->Header["Action"] = "StartJobRun";
  EXPECT_EQ(ErrorText(client->CallApi("POST", R"({"a":1})", client->Header)),
            kRequestHeld);
  // A second request is held off as well but must not replace the first; the checks below still
  // find the POST.
  EXPECT_EQ(ErrorText(client->QueryApi("GetSparkLog", {{"pod", "p"}})),
            kRequestHeld);
  EXPECT_TRUE(transport_->requests.empty());

  // Fatal when empty, because the next line dereferences the optional.
  ASSERT_TRUE(client->HeldRequest().has_value());
  const http::HttpRequest& held = *client->HeldRequest();
  EXPECT_EQ(held.method, "POST");
  EXPECT_EQ(held.url, "http://127.0.0.1:8080/api");
  EXPECT_EQ(held.body, R"({"a":1})");
  std::vector<std::string> names;
  for (const auto& header : held.headers) {
    names.push_back(header.first);
  }
  EXPECT_THAT(
      names,
      ElementsAre("Host", "Action", "Content-Type", "Version", "X-Zvk-Product",
                  "X-Zvk-Region", "X-Zvk-Request-Id", "X-Zvk-Source",
                  "X-Amz-Date", "Authorization", "Content-Length"));
  // The body {"a":1} is seven bytes long.
  EXPECT_EQ(held.headers.back().second, "7");
  // Content-Length is added behind Authorization, after signing. It is taken off a copy so that
  // the check sees the request as it was signed.
  http::HttpRequest unframed = held;
  unframed.headers.pop_back();
  EXPECT_OK(VerifySigV4(AsReceived(unframed), "s3cret"));
}

TEST_F(ClientTest, HeldQueryHasNoContentLength) {
  auto client = MakeClient();
  client->HoldRequests();
  EXPECT_EQ(ErrorText(client->QueryApi("GetSparkLog", {{"pod", "p"}})),
            kRequestHeld);
  ASSERT_TRUE(client->HeldRequest().has_value());
  const http::HttpRequest& held = *client->HeldRequest();
  EXPECT_EQ(held.method, "GET");
  EXPECT_EQ(held.url,
            "http://127.0.0.1:8080?Action=GetSparkLog&Region=cn-north&"
            "Version=2024-08-14&pod=p");
  // Authorization is the last header here: with an empty GET body no Content-Length is added
  // behind it.
  EXPECT_EQ(held.headers.back().first, "Authorization");
  EXPECT_EQ(held.body, "");
}

}  // namespace
}  // namespace cirrun::api
