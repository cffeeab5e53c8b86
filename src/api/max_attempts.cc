// How often one request may be sent: the setting, read strictly.
#include "api/max_attempts.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "common/parse_int.h"

namespace cirrun::api {

Result<int> ParseMaxAttempts(std::string_view text) {
  if (text.empty()) {
    return 1;
  }
  const std::optional<uint64_t> count = ParseDigits(text);
  if (!count || *count < 1 || *count > uint64_t{kMostAttempts}) {
    return Error(
        fmt::format("invalid MaxAttempts {}: must be an integer from 1 to {}",
                    text, kMostAttempts));
  }
  return static_cast<int>(*count);
}

}  // namespace cirrun::api
