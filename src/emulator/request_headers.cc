// Header lookup: HTTP header names are compared without regard to case.
#include "emulator/request_headers.h"

#include <algorithm>
#include <cctype>

namespace cirrun::emulator {

std::optional<std::string> HeaderValue(const api::ReceivedRequest& request,
                                       std::string_view name) {
  for (const auto& [header, value] : request.headers) {
    if (std::equal(header.begin(), header.end(), name.begin(), name.end(),
                   [](unsigned char a, unsigned char b) {
                     return std::tolower(a) == std::tolower(b);
                   })) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace cirrun::emulator
