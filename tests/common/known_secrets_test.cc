// Masking the secrets a run knows wherever they occur.
#include "common/known_secrets.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(KnownSecretsTest, MasksEveryStretchAnyKnownSecretCovers) {
  struct Case {
    const char* name;
    std::vector<std::string> secrets;
    std::string text;
    std::optional<std::string> want;
  };
  // nullopt means that nothing was masked. In "-xabcdefgh-" the two secrets share "abc", so their
  // stretches merge into one mask. "abcd" and "efgh" only touch, and give two masks, twelve stars
  // in all.
  const std::vector<Case> cases = {
      {"nothing known", {}, "sk-1234", std::nullopt},
      {"shorter than four bytes ignored", {"abc"}, "abc abc", std::nullopt},
      {"absent", {"sk-1234"}, "sk-123 sk-12345", "sk-123 ******5"},
      {"every occurrence", {"sk-1234"}, "sk-1234,sk-1234", "******,******"},
      {"whole text", {"sk-1234"}, "sk-1234", "******"},
      {"text shorter than the secret", {"sk-1234"}, "sk-", std::nullopt},
      {"longest first at one place",
       {"abcd", "abcdefgh"},
       "xabcdefghy",
       "x******y"},
      {"overlapping secrets leave nothing",
       {"xabc", "abcdefgh"},
       "-xabcdefgh-",
       "-******-"},
      {"one inside another", {"bcde", "abcdefgh"}, "abcdefgh", "******"},
      {"side by side", {"abcd", "efgh"}, "abcdefgh", "************"},
      {"bytes beyond ASCII", {"密码密码"}, "是密码密码。", "是******。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so that secrets from earlier rows do not count.
    KnownSecrets secrets;
    for (const std::string& secret : c.secrets) {
      secrets.Remember(secret);
    }
    EXPECT_EQ(secrets.Mask(c.text), c.want);
  }
}

TEST(KnownSecretsTest, FindsOneOfManySecretsThatShareTheirStart) {
  KnownSecrets secrets;
  // Remembers tok-0000 to tok-0999, so tok-1000 is unknown and stays. tok-0007 is known as well,
  // but the longer secret has to win or "-long" would be left over.
  for (int i = 0; i < 1000; ++i) {
    secrets.Remember(fmt::format("tok-{:04}", i));
  }
  secrets.Remember("tok-0007-long");
  EXPECT_EQ(secrets.Mask("a tok-0999 b tok-1000 c tok-0007-long"),
            "a ****** b tok-1000 c ******");
}

}  // namespace
}  // namespace cirrun
