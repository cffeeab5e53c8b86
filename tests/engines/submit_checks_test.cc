// The resource checks the Spark and Ray engines share; each engine's tests
// prove only the order in which it runs them.
#include "engines/options/submit_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace cirrun::engines {
namespace {

// Zero is reported as an option that was not given, and a negative count gets a different message.
// The limits of the 64-bit range show that there is no upper bound and that the smallest value is
// handled like -1.
TEST(SubmitChecksTest, CountMustBePositive) {
  struct Case {
    int64_t count;
    std::string want;  // "" for success
  };
  const std::vector<Case> cases = {
      {1, ""},
      {std::numeric_limits<int64_t>::max(), ""},
      {0, "submit App Must Specify --cores"},
      {-1, "submit App --cores must be >= 0"},
      {std::numeric_limits<int64_t>::min(), "submit App --cores must be >= 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(CheckCount(c.count, "--cores").message(), c.want);
  }
}

// The accepted form is one or more ASCII digits and then a single g or G, with nothing before,
// between or after. The amount itself is not judged, so 0g and 007g pass. Just the empty string
// counts as missing; a lone g is a format error.
TEST(SubmitChecksTest, MemoryMustBeDigitsAndOneG) {
  constexpr std::string_view kMissing = "submit App Must Specify --memory";
  constexpr std::string_view kFormat =
      "submit App --memory must be in the format like 1g";
  struct Case {
    std::string memory;
    std::string_view want;  // "" for success
  };
  const std::vector<Case> cases = {
      {"1g", ""},         {"12G", ""},
      {"0g", ""},         {"007g", ""},
      {"", kMissing},     {"g", kFormat},
      {"G", kFormat},     {"1", kFormat},
      {"1000M", kFormat}, {"512m", kFormat},
      {"2gb", kFormat},   {"1gg", kFormat},
      {"1.5g", kFormat},  {"+1g", kFormat},
      {"-1g", kFormat},   {" 1g", kFormat},
      {"1 g", kFormat},   {"1g ", kFormat},
      {"1Gi", kFormat},   {"\xef\xbc\x91g", kFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    EXPECT_EQ(CheckMemory(c.memory, "--memory").message(), c.want);
  }
}

}  // namespace
}  // namespace cirrun::engines
