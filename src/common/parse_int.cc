// Lenient decimal integers.
#include "common/parse_int.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace cirrun {

bool IsDecimalInteger(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

int64_t ParseInt64(std::string_view text) {
  if (!IsDecimalInteger(text)) {
    return 0;
  }
  const bool negative = text.front() == '-';
  if (text.front() == '+') {
    text.remove_prefix(1);  // from_chars takes a minus sign only
  }
  int64_t value = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    return negative ? std::numeric_limits<int64_t>::min()
                    : std::numeric_limits<int64_t>::max();
  }
  return value;
}

}  // namespace cirrun
