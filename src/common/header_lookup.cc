// Looking up an HTTP header by name, which compares without regard to case.
#include "common/header_lookup.h"

#include "common/ascii_case.h"

namespace cirrun {

std::optional<std::string> FindHeader(
    const std::vector<std::pair<std::string, std::string>>& headers,
    std::string_view name) {
  for (const auto& [header, value] : headers) {
    if (EqualsIgnoreCase(header, name)) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace cirrun
