/*
 * Checks AWS Signature Version 4 from both ends: SignV4 adds the date and Authorization headers to
 * a request, and VerifySigV4 recomputes the signature from what a server would receive. Fixed
 * signatures anchor the signer to an independent implementation, so that signer and verifier
 * cannot merely agree on the same mistake. The verifier is then given altered copies of one signed
 * request, and ParseAuthorization is tried alone on good and malformed headers. The tests share
 * the credentials and the fixed time below.
 */
#include "api/sigv4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "http/url.h"
#include "support/error_text.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using namespace std::chrono_literals;

// The expected signatures depend on this key id's companion secret and on Scope(); a change to
// either means computing them anew.
constexpr const char* kKeyId = "AKIDEXAMPLE";
constexpr const char* kSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";

// A fixed UTC time, 2025-01-31 09:05:03, which appears as 20250131T090503Z in X-Amz-Date and as
// 20250131 in the credential.
SigningScope Scope() {
  return {
      "cn-north", "vxo",
      std::chrono::sys_days{std::chrono::year{2025} / 1 / 31} + 9h + 5min + 3s};
}

// Compares names in exact case, unlike HTTP itself, so it also pins down how SignV4 spells the
// headers it adds.
std::string HeaderValue(const http::HttpRequest& request,
                        std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key == name) {
      return value;
    }
  }
  return "<absent>";
}

// Takes the URL apart as a server sees it. Scheme and host are dropped here, so the verifier knows
// the host only from the headers.
ReceivedRequest AsReceived(const http::HttpRequest& request) {
  auto url = http::SplitUrl(request.url);
  EXPECT_OK(url);
  return {request.method, url.value().path, url.value().query, request.headers,
          request.body};
}

// The expected signatures below were computed independently, by botocore's
// SigV4Auth, for the same requests, credentials, scope and time.
TEST(SignV4Test, MatchesIndependentlyComputedSignatures) {
  // User-Agent does not appear among the signed headers, so a change to it on the way does no
  // harm. The note's blanks are trimmed and collapsed for signing, which makes "  a   b  " count
  // as "a b".
  http::HttpRequest post{"POST",
                         "http://vxo.cn-north.api.cirrun.test",
                         {{"Host", "vxo.cn-north.api.cirrun.test"},
                          {"Action", "GetJobRun"},
                          {"Content-Type", "application/json"},
                          {"X-Zvk-Note", "  a   b  "},
                          {"User-Agent", "agent/1"}},
                         R"({"Action":"GetJobRun"})"};
  ASSERT_OK(SignV4(post, {kKeyId, kSecret}, Scope()));
  EXPECT_EQ(HeaderValue(post, "X-Amz-Date"), "20250131T090503Z");
  EXPECT_EQ(
      HeaderValue(post, "Authorization"),
      "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20250131/cn-north/vxo/"
      "aws4_request, SignedHeaders=action;content-type;host;x-amz-date;"
      "x-zvk-note, Signature=99c77f800a6fad57c6253203d9d9a3a4d7ab6b004368d"
      "675c6edf92b1e88d521");

  // The query is deliberately out of order: for signing, parameters are sorted by name and then by
  // value, so a=0 comes before a=1%262 and both before b. Host is signed even though the caller
  // set no such header.
  http::HttpRequest get{"GET", "http://h:8/api/v1?b=x+y&a=1%262&a=0", {}, ""};
  ASSERT_OK(SignV4(get, {kKeyId, kSecret}, Scope()));
  EXPECT_EQ(HeaderValue(get, "Authorization"),
            "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20250131/cn-north/vxo/"
            "aws4_request, SignedHeaders=host;x-amz-date, Signature=6168097a60f"
            "a7c22e6dbda688fc0d0751634056dfc731c7cea45d6751f765fca");
}

TEST(SignV4Test, ResigningReplacesDateAndAuthorization) {
  http::HttpRequest request{"GET", "http://h", {{"Host", "h"}}, ""};
  ASSERT_OK(SignV4(request, {kKeyId, kSecret}, Scope()));
  SigningScope later = Scope();
  // One day on crosses into February, so both the timestamp and the date in the credential have to
  // change.
  later.time += 24h;
  ASSERT_OK(SignV4(request, {kKeyId, kSecret}, later));
  // Host, X-Amz-Date and Authorization: a second signing that appended instead of replacing would
  // leave five.
  ASSERT_EQ(request.headers.size(), 3u);
  EXPECT_EQ(HeaderValue(request, "X-Amz-Date"), "20250201T090503Z");
  // Shows that the new signature fits the new date; a stale Authorization would fail here.
  EXPECT_OK(VerifySigV4(AsReceived(request), kSecret));
}

TEST(SignV4Test, EmptyCredentialsFail) {
  http::HttpRequest request{"GET", "http://h", {}, ""};
  EXPECT_EQ(ErrorText(SignV4(request, {"", kSecret}, Scope())),
            "access key id is empty");
  EXPECT_EQ(ErrorText(SignV4(request, {kKeyId, ""}, Scope())),
            "secret access key is empty");
  // Both failures must come before the request is touched, so a caller never holds a half-signed
  // one.
  EXPECT_TRUE(request.headers.empty());
}

TEST(VerifySigV4Test, AcceptsEquivalentFormsAndRejectsTampering) {
  http::HttpRequest signed_request{"POST",
                                   "http://h:8/p?q=a+b",
                                   {{"Host", "h:8"}, {"Action", "GetJobRun"}},
                                   R"({"a":1})"};
  ASSERT_OK(SignV4(signed_request, {kKeyId, kSecret}, Scope()));
  const ReceivedRequest original = AsReceived(signed_request);
  ASSERT_OK(VerifySigV4(original, kSecret));

  // Replaces a value only where the name matches exactly. A name that is not there leaves the
  // request as it was, so use the spelling SignV4 wrote.
  auto set_header = [](ReceivedRequest& r, std::string name,
                       std::string value) {
    for (auto& header : r.headers) {
      if (header.first == name) {
        header.second = std::move(value);
      }
    }
  };
  struct Case {
    const char* name;
    std::function<void(ReceivedRequest&)> change;
    std::string want;  // "<ok>" when the signature still holds
  };
  // Changes that leave the canonical request the same must pass: a+b and a%20b both mean "a b",
  // header names ignore case, and blanks around a value do not count. Changes to signed content
  // give a mismatch, while missing or contradictory headers are reported by their own errors.
  const std::vector<Case> cases = {
      {"blank as %20", [](ReceivedRequest& r) { r.query = "q=a%20b"; }, "<ok>"},
      {"header names in other case",
       [](ReceivedRequest& r) {
         for (auto& header : r.headers) {
           for (char& c : header.first) {
             // std::toupper is undefined for negative values, hence the cast to unsigned char
             // first.
             c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
           }
         }
       },
       "<ok>"},
      {"extra blanks in a value",
       [&](ReceivedRequest& r) { set_header(r, "Action", "  GetJobRun "); },
       "<ok>"},
      {"unsigned header added",
       [](ReceivedRequest& r) {
         // Accepted because SignedHeaders does not name it; the signature covers only the headers
         // listed there.
         r.headers.emplace_back("Content-Length", "7");
       },
       "<ok>"},
      {"body changed", [](ReceivedRequest& r) { r.body = R"({"a":2})"; },
       "signature does not match"},
      {"query changed", [](ReceivedRequest& r) { r.query = "q=a"; },
       "signature does not match"},
      {"path changed", [](ReceivedRequest& r) { r.path = "/other"; },
       "signature does not match"},
      {"method changed", [](ReceivedRequest& r) { r.method = "PUT"; },
       "signature does not match"},
      {"signed header changed",
       [&](ReceivedRequest& r) { set_header(r, "Action", "CancelJobRun"); },
       "signature does not match"},
      {"signed header removed",
       [](ReceivedRequest& r) {
         // The list in SignedHeaders still names the header, so the verifier can say which one is
         // gone, in the lower case used there.
         std::erase_if(r.headers,
                       [](const auto& h) { return h.first == "Action"; });
       },
       "signed header action is missing"},
      {"no date",
       [](ReceivedRequest& r) {
         std::erase_if(r.headers,
                       [](const auto& h) { return h.first == "X-Amz-Date"; });
       },
       "missing X-Amz-Date header"},
      {"date of another day",
       [&](ReceivedRequest& r) {
         // The credential still says 20250131 while the header now begins with 20250201.
         set_header(r, "X-Amz-Date", "20250201T090503Z");
       },
       "credential date does not match X-Amz-Date"},
      {"no authorization",
       [](ReceivedRequest& r) {
         std::erase_if(r.headers, [](const auto& h) {
           return h.first == "Authorization";
         });
       },
       "missing Authorization header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so changes do not add up.
    ReceivedRequest changed = original;
    c.change(changed);
    EXPECT_EQ(ErrorText(VerifySigV4(changed, kSecret)), c.want);
  }
  EXPECT_EQ(ErrorText(VerifySigV4(original, "other secret")),
            "signature does not match");
}

TEST(ParseAuthorizationTest, ReadsScopeAndRejectsMalformedHeaders) {
  // The key id itself holds a slash, so the credential must be split from its end: the last four
  // parts are date, region, service and aws4_request, and what is left is the key id.
  auto parsed = ParseAuthorization(
      "AWS4-HMAC-SHA256 Credential=AK/ID/20250131/cn-north/vxo/aws4_request, "
      "SignedHeaders=host;x-amz-date, Signature=abc");
  ASSERT_OK(parsed);
  EXPECT_EQ(parsed.value().access_key_id, "AK/ID");
  EXPECT_EQ(parsed.value().date, "20250131");
  EXPECT_EQ(parsed.value().region, "cn-north");
  EXPECT_EQ(parsed.value().service, "vxo");
  EXPECT_THAT(parsed.value().signed_headers,
              ::testing::ElementsAre("host", "x-amz-date"));
  EXPECT_EQ(parsed.value().signature, "abc");

  struct Case {
    const char* header;
    const char* reason;
  };
  // The rows go from the outside in: the scheme, then the three fields, then the shape of each.
  // "AK/20250131/r/vxo" has four parts where at least five are needed.
  const std::vector<Case> cases = {
      {"", "expected AWS4-HMAC-SHA256"},
      {"Basic dXNlcg==", "expected AWS4-HMAC-SHA256"},
      {"AWS4-HMAC-SHA256 Credential=AK/20250131/r/vxo/aws4_request",
       "needs Credential, SignedHeaders and Signature"},
      {"AWS4-HMAC-SHA256 Credential=AK/20250131/r/vxo, SignedHeaders=host, "
       "Signature=abc",
       "credential is not <key>/<date>/<region>/<service>/aws4_request"},
      {"AWS4-HMAC-SHA256 Credential=AK/20250131/r/vxo/aws4_request, "
       "SignedHeaders=host;;date, Signature=abc",
       "empty signed header name"},
      {"AWS4-HMAC-SHA256 Credential=AK/20250131/r/vxo/aws4_request, "
       "SignedHeaders=host, Signature=",
       "empty signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto result = ParseAuthorization(c.header);
    EXPECT_EQ(ErrorText(result),
              std::string("malformed Authorization header: ") + c.reason);
  }
}

}  // namespace
}  // namespace cirrun::api
