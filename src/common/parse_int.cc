// Decimal integers as the command line, the environment and the wire give
// them.
#include "common/parse_int.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "common/ascii.h"

namespace cirrun {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

}  // namespace

std::optional<uint64_t> ParseDigits(std::string_view text) {
  // from_chars alone would stop at the first non-digit and succeed.
  if (!AllDigits(text)) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) {
    return std::nullopt;  // all digits: only overflow is left to fail on
  }
  return value;
}

DecimalInt ParseDecimalInt(std::string_view text) {
  const bool negative = text.starts_with('-');
  std::string_view digits = text;
  if (negative || text.starts_with('+')) {
    digits.remove_prefix(1);
  }
  if (!AllDigits(digits)) {
    return {};
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The magnitude of kMin is one more than kMax.
  constexpr auto kMaxMagnitude = static_cast<uint64_t>(kMax);
  const std::optional<uint64_t> magnitude = ParseDigits(digits);
  if (!magnitude || *magnitude > kMaxMagnitude + (negative ? 1U : 0U)) {
    return {negative ? kMin : kMax, DecimalStatus::kOutOfRange};
  }
  return {negative ? static_cast<int64_t>(0 - *magnitude)
                   : static_cast<int64_t>(*magnitude),
          DecimalStatus::kOk};
}

}  // namespace cirrun
