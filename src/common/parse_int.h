// Decimal integers as the command line and the environment give them.
#pragma once

#include <cstdint>
#include <string_view>

namespace cirrun {

/// How a text reads as a decimal integer with an optional "+" or "-".
enum class DecimalStatus {
  kOk,
  kOutOfRange,  // well formed, beyond the 64-bit range
  kInvalid,     // anything else, the empty text included
};

struct DecimalInt {
  /// The number; for kOutOfRange the nearest 64-bit limit; for kInvalid 0.
  int64_t value = 0;
  DecimalStatus status = DecimalStatus::kInvalid;
};

/// Reads `text` as ASCII digits with an optional leading sign, nothing else.
DecimalInt ParseDecimalInt(std::string_view text);

}  // namespace cirrun
