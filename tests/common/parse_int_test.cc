#include "common/parse_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace cirrun {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(ParseDigitsTest, DigitsOnlyWithinSixtyFourBits) {
  struct Case {
    std::string_view text;
    std::optional<uint64_t> want;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"00000000000000000000000001", 1},
      {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1\n", std::nullopt},
      {"12a", std::nullopt},
      {"0x1F", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // a digit, but not an ASCII one
      {std::string_view("1\0"
                        "2",
                        3),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDigits(c.text), c.want);
  }
}

TEST(ParseDecimalIntTest, SignedDecimalsOnly) {
  struct Case {
    std::string_view text;
    int64_t value;
    DecimalStatus status;
  };
  const std::vector<Case> cases = {
      {"25", 25, DecimalStatus::kOk},
      {"+7", 7, DecimalStatus::kOk},
      {"-3", -3, DecimalStatus::kOk},
      {"007", 7, DecimalStatus::kOk},
      {"9223372036854775807", kMax, DecimalStatus::kOk},
      {"-9223372036854775808", kMin, DecimalStatus::kOk},
      {"9223372036854775808", kMax, DecimalStatus::kOutOfRange},
      {"-9223372036854775809", kMin, DecimalStatus::kOutOfRange},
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
