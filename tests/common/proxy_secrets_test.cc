// The password of a proxy setting is a secret, however the setting is
// written.
#include "common/proxy_secrets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(ProxySecretsTest, FindsThePasswordOfEverySpelling) {
  struct Case {
    const char* name;
    const char* setting;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"url", "http://user:pass1234@proxy:3128", {"pass1234"}},
      {"no scheme", "user:pass1234@proxy", {"pass1234"}},
      {"percent-encoded",
       "http://u:p%40ss%2Fword@proxy/",
       {"p%40ss%2Fword", "p@ss/word"}},
      {"malformed: raw @ and /", "socks9://u:p@ss/w:rd@proxy:1", {"p@ss/w:rd"}},
      {"no password", "http://user@proxy:3128", {}},
      {"no user", "http://proxy:3128", {}},
      {"stray percent", "http://u:100%zz@p", {"100%zz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProxyPasswordSpellings(c.setting), c.want);
  }
}

}  // namespace
}  // namespace cirrun
