// Requests signed by the API client, as a verifier we did not write sees them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/child_process.h"
#include "api/client.h"
#include "http/real_http_transport.h"
#include "support/env_guard.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace cirrun::api {
namespace {

using cirrun::testing::EnvGuard;
using cirrun::testing::LogCapture;
using testing::ChildProcess;
using ::testing::StartsWith;

// Requests to the local checker must not go through a proxy.
class RealTransportTest : public ::testing::Test {
 protected:
  // Held as members, so both settings last as long as the fixture object, which gtest makes anew
  // for each test. Both spellings are set because HTTP client code may read either one.
  EnvGuard no_proxy_{"no_proxy", "*"};
  EnvGuard no_proxy_upper_{"NO_PROXY", "*"};
};

// Signatures checked by a verifier we did not write: botocore, run by
// Debian's python3 beside a small HTTP server (sigv4_check.py).
class BotocoreSignatureTest : public RealTransportTest {
 protected:
  // The slash, plus and equals signs would show a secret altered by URL or form decoding. The
  // checker and the client get this same constant, since a matching signature needs the same key
  // on both sides.
  static constexpr const char* kSecret = "s3cret/+=";

  // Runs before each test body; a test that needs another region calls StartChecker again.
  void SetUp() override { StartChecker("cn-north"); }

  // Starts the checker for `region`, replacing a running one.
  void StartChecker(const std::string& region) {
    // Kept for MakeClient, so that the client signs for the region the checker was started with.
    region_ = region;
    // The new process object is built before the assignment destroys the old one, so the two exist
    // side by side for a moment.
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", CIRRUN_API_TEST_DIR "/sigv4_check.py", "AKID",
        kSecret, region});
    // A fatal assertion returns from StartChecker only. When the call came from SetUp, gtest then
    // skips the test body.
    ASSERT_TRUE(server_->started())
        << "cannot run /usr/bin/python3 (the signature check needs Debian's "
           "python3 with python3-botocore)";
    std::string line = server_->ReadLine(30000);
    ASSERT_THAT(line, StartsWith("port "))
        << "the botocore signature checker did not start: " << line;
    endpoint_ = "http://127.0.0.1:" + line.substr(5);
  }

  std::shared_ptr<Client> MakeClient(const std::string& endpoint) {
    auto client = NewClient({.AccessKeyId = "AKID",
                             .AccessKeySecret = kSecret,
                             .Region = region_,
                             .Endpoint = endpoint});
    EXPECT_OK(client);
    return client.value();
  }

  // The value after "<name>: " in the checker's answer.
  static std::string Field(const std::string& answer, const std::string& name) {
    // The newline put in front lets the first line match like the later ones, and keeps a name
    // from matching in the middle of a line.
    std::string lines = "\n" + answer;
    std::string prefix = "\n" + name + ": ";
    size_t start = lines.find(prefix);
    // A missing field comes back as visible text such as "<no verdict>", so the caller's
    // comparison fails with a message that names it.
    if (start == std::string::npos) {
      return "<no " + name + ">";
    }
    start += prefix.size();
    // On a last line without a newline, find gives npos; the count is then larger than what is
    // left, and substr stops at the end of the text.
    return lines.substr(start, lines.find('\n', start) - start);
  }

  // Lower case, sorted and joined with semicolons, as SigV4 writes its SignedHeaders list. The
  // query test puts "accept;" in front, which sorts before "action".
  static constexpr const char* kClientHeaders =
      "action;content-type;host;version;x-amz-date;x-zvk-product;"
      "x-zvk-region;x-zvk-request-id;x-zvk-source";

  LogCapture log_;
  std::unique_ptr<ChildProcess> server_;
  std::string region_;
  std::string endpoint_;
};

TEST_F(BotocoreSignatureTest, JsonPostIsSignedOverEveryHeaderAndTheBody) {
  auto client = MakeClient(endpoint_);
  client->Header["Action"] = "StartJobRun";
  std::string body = R"({"Name":"a <b> & c","Note":"作业"})";
  auto answer = client->CallApi("POST", body, client->Header);
  ASSERT_OK(answer);
  EXPECT_EQ(Field(answer.value(), "verdict"), "match") << answer.value();
  EXPECT_EQ(Field(answer.value(), "signed"), kClientHeaders);
  // Content-Length travels unsigned, as it may.
  EXPECT_EQ(Field(answer.value(), "unsigned"), "authorization;content-length");
  EXPECT_EQ(Field(answer.value(), "path"), "/");
  EXPECT_EQ(Field(answer.value(), "body"), body);
}

// Settings without a region send the region header empty; it must still
// arrive, as it is signed.
TEST_F(BotocoreSignatureTest, EmptyRegionHeaderArrivesSigned) {
  StartChecker("");
  auto client = MakeClient(endpoint_);
  client->Header["Action"] = "GetJobRun";
  auto answer = client->CallApi("POST", "{}", client->Header);
  ASSERT_OK(answer);
  EXPECT_EQ(Field(answer.value(), "verdict"), "match") << answer.value();
  EXPECT_EQ(Field(answer.value(), "signed"), kClientHeaders);
}

TEST_F(BotocoreSignatureTest, QueriesWithBlankAndAmpersandAreSigned) {
  struct Case {
    const char* name;
    std::string path;  // appended to the endpoint
  };
  for (const Case& c : {Case{"endpoint without path", ""},
                        Case{"endpoint with a path", "/api/v1"}}) {
    SCOPED_TRACE(c.name);
    auto client = MakeClient(endpoint_ + c.path);
    auto version =
        client->QueryApi("GetClientVersion", {{"version", "1.2 3&x"}});
    ASSERT_OK(version);
    EXPECT_EQ(Field(version.value(), "verdict"), "match") << version.value();
    EXPECT_EQ(Field(version.value(), "signed"),
              std::string("accept;") + kClientHeaders);
    EXPECT_EQ(Field(version.value(), "unsigned"), "authorization");
    EXPECT_EQ(Field(version.value(), "path"),
              (c.path.empty() ? "/" : c.path) +
                  "?Action=GetClientVersion&Region=cn-north&"
                  "Version=2024-08-14&version=1.2+3%26x");

    auto page = client->QueryApi(
        "GetSparkLog",
        {{"pod", "driver & co"}, {"from", "0"}, {"page", "2"}, {"size", "5"}});
    ASSERT_OK(page);
    EXPECT_EQ(Field(page.value(), "verdict"), "match") << page.value();
  }
}

}  // namespace
}  // namespace cirrun::api
