// Where an endpoint's authority says to connect.
#include "http/url.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_text.h"

namespace cirrun::http {
namespace {

using cirrun::testing::ErrorText;

// Each row's scheme and authority go into a UrlParts, and what SplitAuthority makes of them is
// flattened to one string, "host port" or the error text, so that good and bad input share a
// table.
TEST(SplitAuthorityTest, PortIsANumberFromOneTo65535) {
  struct Case {
    const char* scheme;
    const char* authority;
    const char* want;  // "host port", or the error
  };
  // A missing or empty port takes the scheme's default, leading zeros are dropped, and IPv6
  // brackets are removed from the host. Ports too large must be refused, not wrapped: 655350 cut
  // to 16 bits would be 65526, which looks valid.
  const Case cases[] = {
      {"http", "example.com", "example.com 80"},
      {"https", "example.com", "example.com 443"},
      {"http", "example.com:8080", "example.com 8080"},
      {"http", "example.com:0080", "example.com 80"},
      {"http", "[::1]:65535", "::1 65535"},
      {"https", "[::1]", "::1 443"},
      {"http", "example.com:", "example.com 80"},
      {"http", "example.com:0", "invalid port \"0\""},
      {"http", "example.com:65536", "invalid port \"65536\""},
      {"http", "example.com:655350", "invalid port \"655350\""},
      {"http", "example.com:99999999999999999999999",
       "invalid port \"99999999999999999999999\""},
      {"http", "example.com:+80", "invalid port \"+80\""},
      {"http", "example.com:8o", "invalid port \"8o\""},
      {"http", "example.com: 80", "invalid port \" 80\""},
      {"http", ":80", "invalid host \":80\""},
      {"http", "[::1]x", "invalid host \"[::1]x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authority);
    UrlParts url;
    url.scheme = c.scheme;
    url.authority = c.authority;
    const Result<HostPort> split = SplitAuthority(url);
    EXPECT_EQ(split.ok() ? split.value().host + " " + split.value().port
                         : ErrorText(split),
              c.want);
  }
}

}  // namespace
}  // namespace cirrun::http
