// Decimal integers as the command line, the environment and the wire give
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cirrun {

/// The number `text` spells in ASCII digits only: at least one digit, no
/// sign, no blanks. Nothing when it holds anything else or the number does
/// not fit 64 bits. Leading zeros are read as such ("007" is 7).
std::optional<uint64_t> ParseDigits(std::string_view text);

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
