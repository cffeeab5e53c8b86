// Query splitting on top of the API module's unescaping.
#include "emulator/query_params.h"

#include "api/query_string.h"

namespace cirrun::emulator {

std::map<std::string, std::string, std::less<>> ParseQuery(
    std::string_view query) {
  std::map<std::string, std::string, std::less<>> params;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Without the npos case, amp + 1 would wrap to 0 and the last pair would be parsed forever.
    query = amp == std::string_view::npos ? std::string_view()
                                          : query.substr(amp + 1);
    if (pair.empty()) {
      continue;
    }
    // Only the first '=' splits: "a=b=c" gives a the value "b=c", and "a" alone gives it an empty
    // one.
    const size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos
                                       ? std::string_view()
                                       : pair.substr(equals + 1);
    // Unescaping comes after the splitting, so an escaped '&' or '=' stays part of its text. The
    // first of repeated names wins: "a=1&a=2" keeps 1.
    params.try_emplace(api::QueryUnescape(name), api::QueryUnescape(value));
  }
  return params;
}

}  // namespace cirrun::emulator
