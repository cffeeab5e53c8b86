#include "emulator/service/query_params.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace cirrun::emulator {
namespace {

TEST(QueryParamsTest, SplitsAndDecodesNamesAndValues) {
  using Params = std::map<std::string, std::string, std::less<>>;
  struct Case {
    const char* query;
    Params want;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
      {"%41%3d=%7e%26", {{"A=", "~&"}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"flag&&a=b=c&", {{"a", "b=c"}, {"flag", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ParseQuery(c.query), c.want);
  }
}

}  // namespace
}  // namespace cirrun::emulator
