// What a dry run shows of its held request: the request as it would go out,
// with nothing that proves or reveals a credential.
#include "cli/dry_run.h"

#include <gtest/gtest.h>

#include <string>

#include "common/known_secrets.h"
#include "console/output.h"

namespace cirrun::cli {
namespace {

// Content-Length is taken before the body is moved from, which holds because braced initializers
// are evaluated from left to right.
http::HttpRequest Held(std::string body) {
  return {"POST",
          "http://127.0.0.1:9/api",
          {{"Host", "127.0.0.1:9"},
           {"Action", "CreateJuiceFs"},
           {"Authorization",
            "AWS4-HMAC-SHA256 Credential=AKID/20270101/r/vxo/aws4_request, "
            "SignedHeaders=action;host, Signature=0123abcd"},
           {"Content-Length", std::to_string(body.size())}},
          std::move(body)};
}

TEST(DryRunTest, TextShowsTheRequestWithCredentialsMasked) {
  // This value sits under the harmless key "Conf", where no name gives it away; only remembering
  // it gets it masked.
  RememberSecret("known-by-value");
  const http::HttpRequest held =
      Held(R"({"AccessKeySecret":"s3cret","Token":"t0ken","Name":"n",)"
           R"("Params":{"--token":"x","--qvs-secret-key":"y"},)"
           R"("Conf":["a=known-by-value"]})");
  // Has to exist before DryRunOutcome runs, as the text form is printed during the call and not
  // returned.
  console::ScopedOutputCapture out;
  const engines::Outcome outcome =
      DryRunOutcome(held, engines::OutputFormat::kText);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(outcome.document.has_value());
  // The signature is masked but the key id and scope stay. Content-Length is masked as well,
  // because with the rest of the body visible it would tell how long the hidden values are.
  EXPECT_EQ(out.Text(),
            "DRY RUN POST http://127.0.0.1:9/api\n"
            "Host: 127.0.0.1:9\n"
            "Action: CreateJuiceFs\n"
            "Authorization: AWS4-HMAC-SHA256 "
            "Credential=AKID/20270101/r/vxo/aws4_request, "
            "SignedHeaders=action;host, Signature=******\n"
            "Content-Length: ******\n"
            "\n"
            R"({"AccessKeySecret":"******","Token":"******","Name":"n",)"
            R"("Params":{"--token":"******","--qvs-secret-key":"******"},)"
            R"("Conf":["a=******"]})"
            "\n");
}

// Nothing masked in the body: its length tells nothing, and stays.
TEST(DryRunTest, JsonDocumentIsAnArrayOfTheShownRequest) {
  console::ScopedOutputCapture out;
  const engines::Outcome outcome =
      DryRunOutcome(Held(R"({"A":"<b>"})"), engines::OutputFormat::kJson);
  // In JSON form nothing is printed; the text travels in the outcome's document for the caller to
  // put out.
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(outcome.status, 0);
  ASSERT_TRUE(outcome.document.has_value());
  EXPECT_EQ(*outcome.document,
            R"([
  {
    "Method": "POST",
    "URL": "http://127.0.0.1:9/api",
    "Headers": [
      [
        "Host",
        "127.0.0.1:9"
      ],
      [
        "Action",
        "CreateJuiceFs"
      ],
      [
        "Authorization",
        "AWS4-HMAC-SHA256 Credential=AKID/20270101/r/vxo/aws4_request, SignedHeaders=action;host, Signature=******"
      ],
      [
        "Content-Length",
        "11"
      ]
    ],
    "Body": "{\"A\":\"\u003cb\u003e\"}"
  }
])");
}

}  // namespace
}  // namespace cirrun::cli
