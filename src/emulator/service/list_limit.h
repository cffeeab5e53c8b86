// How many rows a list request gets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error.h"

namespace cirrun::emulator {

/// Rows a list gives when the request names no count.
inline constexpr int64_t kDefaultListSize = 10;

/// `max_results`, or kDefaultListSize when it is 0. Fails with "MaxResults
/// must not be negative".
inline Result<size_t> ListLimit(int64_t max_results) {
  if (max_results < 0) {
    return Error("MaxResults must not be negative");
  }
  return static_cast<size_t>(max_results == 0 ? kDefaultListSize : max_results);
}

}  // namespace cirrun::emulator
