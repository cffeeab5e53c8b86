// Reply bodies quoted in a line: masked, then cut.
#include "common/quoted_body.h"

#include <gtest/gtest.h>

#include <string>

#include "common/known_secrets.h"

namespace cirrun {
namespace {

TEST(QuotedBodyTest, ShortBodiesAreOnlyMasked) {
  EXPECT_EQ(QuotedBody(R"({"Code":1,"Message":"no"})"),
            R"({"Code":1,"Message":"no"})");
  // The value under a credential key is masked wherever the body repeats it.
  EXPECT_EQ(QuotedBody(R"({"Token":"tk-echoed","Message":"bad tk-echoed"})"),
            R"({"Token":"******","Message":"bad ******"})");
}

TEST(QuotedBodyTest, CutsAfterTheLimitCountingWhatIsLeftOut) {
  EXPECT_EQ(QuotedText(std::string(kQuotedTextLimit, 'a')),
            std::string(kQuotedTextLimit, 'a'));
  EXPECT_EQ(QuotedText(std::string(kQuotedTextLimit + 5, 'a')),
            std::string(kQuotedTextLimit, 'a') + "...(5 more bytes)");
}

TEST(QuotedBodyTest, NeverCutsInsideACharacter) {
  // "é" is two bytes, its first the last byte before the limit.
  const std::string text = std::string(kQuotedTextLimit - 1, 'a') + "é" + "b";
  EXPECT_EQ(QuotedText(text),
            std::string(kQuotedTextLimit - 1, 'a') + "...(3 more bytes)");
  // A stray continuation byte is no character to keep whole.
  const std::string stray = std::string(kQuotedTextLimit - 1, 'a') + "\x80\x80";
  EXPECT_EQ(QuotedText(stray),
            stray.substr(0, kQuotedTextLimit) + "...(1 more bytes)");
}

TEST(QuotedBodyTest, MasksBeforeCutting) {
  RememberSecret("sk-across-the-limit");
  const std::string text =
      std::string(kQuotedTextLimit - 4, 'a') + "sk-across-the-limit";
  EXPECT_EQ(QuotedText(text),
            std::string(kQuotedTextLimit - 4, 'a') + "****...(2 more bytes)");
}

TEST(QuotedBodyTest, MasksASecretTheServiceEscaped) {
  RememberSecret("qb<secret>&\\");
  EXPECT_EQ(QuotedBody(R"({"Message":"qb\u003csecret\u003e\u0026\\"})"),
            R"({"Message":"******"})");
}

}  // namespace
}  // namespace cirrun
