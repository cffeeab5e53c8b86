/*
 * Checks that ParseDecimalInt accepts an optional sign and decimal digits and nothing else, and
 * that it tells text that is no number from a number too large for 64 bits.
 */
#include "common/parse_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace cirrun {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(ParseDecimalIntTest, SignedDecimalsOnly) {
  struct Case {
    std::string_view text;
    int64_t value;
    DecimalStatus status;
  };
  // The value counts on failure too: out of range gives the nearer limit, invalid text gives 0.
  // Twenty nines followed by "x" are invalid, not out of range, so an overflow must not end the
  // scan early. The lowest value has no positive counterpart in int64_t, so it cannot be read as a
  // positive number and then negated.
  const std::vector<Case> cases = {
      {"25", 25, DecimalStatus::kOk},
      {"+7", 7, DecimalStatus::kOk},
      {"-3", -3, DecimalStatus::kOk},
      {"007", 7, DecimalStatus::kOk},
      {"9223372036854775807", kMax, DecimalStatus::kOk},
      {"-9223372036854775808", kMin, DecimalStatus::kOk},
      {"9223372036854775808", kMax, DecimalStatus::kOutOfRange},
      {"+99999999999999999999", kMax, DecimalStatus::kOutOfRange},
      {"-99999999999999999999", kMin, DecimalStatus::kOutOfRange},
      {"99999999999999999999x", 0, DecimalStatus::kInvalid},
      {"", 0, DecimalStatus::kInvalid},
      {"+", 0, DecimalStatus::kInvalid},
      {"-", 0, DecimalStatus::kInvalid},
      {"+-1", 0, DecimalStatus::kInvalid},
      {" 1", 0, DecimalStatus::kInvalid},
      {"1 ", 0, DecimalStatus::kInvalid},
      {"0x10", 0, DecimalStatus::kInvalid},
      {"1e3", 0, DecimalStatus::kInvalid},
      {"abc", 0, DecimalStatus::kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DecimalInt got = ParseDecimalInt(c.text);
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.status, c.status);
  }
}

}  // namespace
}  // namespace cirrun
