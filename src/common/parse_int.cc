// Decimal integers as the command line and the environment give them.
#include "common/parse_int.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "common/ascii.h"

namespace cirrun {

namespace {}  // namespace

DecimalInt ParseDecimalInt(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) {
    return {};
  }
  const bool negative = text.front() == '-';
  // from_chars takes a leading "-" but not a "+".
  std::string_view number = negative ? text : digits;
  int64_t value = 0;
  auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    return {negative ? std::numeric_limits<int64_t>::min()
                     : std::numeric_limits<int64_t>::max(),
            DecimalStatus::kOutOfRange};
  }
  return {value, DecimalStatus::kOk};
}

}  // namespace cirrun
