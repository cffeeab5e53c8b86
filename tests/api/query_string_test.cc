/*
 * Checks both escaping forms, the way back, and the building of a query. In these cases the two
 * forms differ only for a space, "+" against "%20", and EncodeQuery uses the "+" form for its
 * values.
 */
#include "api/query_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::api {
namespace {

TEST(QueryStringTest, EscapingForms) {
  struct Case {
    std::string input;
    std::string query_escaped;
    std::string uri_encoded;
  };
  const std::vector<Case> cases = {
      {"AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~"},
      {"a b", "a+b", "a%20b"},
      {"1&2=3", "1%262%3D3", "1%262%3D3"},
      {"a+b/c?", "a%2Bb%2Fc%3F", "a%2Bb%2Fc%3F"},
      {"100%", "100%25", "100%25"},
      {"作", "%E4%BD%9C", "%E4%BD%9C"},
      {std::string("\0\x7f", 2), "%00%7F", "%00%7F"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(QueryEscape(c.input), c.query_escaped);
    EXPECT_EQ(UriEncode(c.input), c.uri_encoded);
    // Only the query form is reversed: "+" turns back into a space, while a real plus survives as
    // %2B.
    EXPECT_EQ(QueryUnescape(c.query_escaped), c.input);
  }
}

TEST(QueryStringTest, UnescapeKeepsStrayPercentSigns) {
  // "%zz" has no hex digits and "%4" ends too early, so both stay as they are.
  EXPECT_EQ(QueryUnescape("%zz%4"), "%zz%4");
  EXPECT_EQ(QueryUnescape("%4a%4A"), "JJ");
}

TEST(QueryStringTest, EncodeQuerySortsNamesByteWiseAndLeavesThemUnescaped) {
  // Capitals sort before small letters, so "Version" precedes "a b" and "version" comes last.
  EXPECT_EQ(EncodeQuery({{"version", "1 2"},
                         {"Version", "2024-08-14"},
                         {"Action", "GetClientVersion"},
                         {"Region", "cn-north"},
                         {"a b", "&"}}),
            "Action=GetClientVersion&Region=cn-north&Version=2024-08-14&"
            "a b=%26&version=1+2");
  EXPECT_EQ(EncodeQuery({}), "");
}

}  // namespace
}  // namespace cirrun::api
