// A secret in a reply is masked however a JSON string spells its bytes.
#include "common/escaped_secret.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(EscapedSecretTest, MasksEveryEscapedSpelling) {
  struct Case {
    const char* name;
    std::string secret;
    std::string text;
    std::string want;  // "" for no change
  };
  const std::vector<Case> cases = {
      {"ampersand as \\u, lower case", "AKS&secretZ1",
       R"({"Message":"bad AKS\u0026secretZ1"})", R"({"Message":"bad ******"})"},
      {"upper-case hex", "AKS&secretZ1", R"(AKS\u0026secretZ1 and AKS\U0026x)",
       "****** and AKS\\U0026x"},
      {"< > as \\u", "a<b>cdef", R"(x a\u003Cb\u003ecdef y)", "x ****** y"},
      {"quote and backslash", "q\"w\\erty", R"(q\"w\\erty)", "******"},
      {"slash both ways", "p/q/rst", R"(p\/q\u002frst)", "******"},
      {"a control character, short and long", "ab\ncd\x01",
       R"(ab\ncd\u0001, ab\u000acd\u0001)", "******, ******"},
      {"escaped first byte", "&abcd", R"(\u0026abcd)", "******"},
      {"mixed with raw bytes", "a&b&cd", R"(a&b\u0026cd)", "******"},
      {"a plain byte is never escaped", "AKS&secretZ1",
       R"(\u0041KS\u0026secretZ1)", ""},
      {"an escape of another byte", "AKS&secretZ1", R"(AKS\u0027secretZ1)", ""},
      {"cut short", "AKS&secretZ1", R"(AKS\u002)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> masked =
        MaskEscapedSpellings(c.text, c.secret);
    EXPECT_EQ(masked.value_or(""), c.want);
  }
}

}  // namespace
}  // namespace cirrun
