#include "common/parse_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(ParseInt64Test, LenientDecimalIntegers) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    std::string text;
    int64_t want;
  };
  const std::vector<Case> cases = {
      {"4", 4},
      {"+7", 7},
      {"-3", -3},
      {"007", 7},
      {"", 0},
      {"abc", 0},
      {"4x", 0},
      {" 4", 0},
      {"-", 0},
      {"1.5", 0},
      {"9223372036854775807", kMax},
      {"99999999999999999999", kMax},
      {"-9223372036854775808", kMin},
      {"-99999999999999999999", kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt64(c.text), c.want);
  }
}

}  // namespace
}  // namespace cirrun
