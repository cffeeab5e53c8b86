// Lenient decimal integers, as the command line and the environment use them.
#pragma once

#include <cstdint>
#include <string_view>

namespace cirrun {

/// A decimal integer with an optional sign. Beyond the 64-bit range it is
/// the nearest limit; anything else that is not such an integer (the empty
/// text included) gives 0.
int64_t ParseInt64(std::string_view text);

/// Whether `text` is a decimal integer with an optional sign (any size).
bool IsDecimalInteger(std::string_view text);

}  // namespace cirrun
