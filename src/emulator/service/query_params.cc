// Query splitting on top of the API module's unescaping.
#include "emulator/service/query_params.h"

#include "api/query_string.h"
#include "common/split.h"

namespace cirrun::emulator {

std::map<std::string, std::string, std::less<>> ParseQuery(
    std::string_view query) {
  std::map<std::string, std::string, std::less<>> params;
  for (const std::string& pair_text : SplitAtEvery(query, '&')) {
    const std::string_view pair = pair_text;
    if (pair.empty()) {
      continue;
    }
    const size_t equals = pair.find('=');
    // Splits at the first "=", so "a=b=c" gives "a" and "b=c"; without one, `equals` is npos and
    // substr takes the whole pair as the name.
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos
                                       ? std::string_view()
                                       : pair.substr(equals + 1);
    // Unescaping after the split keeps an escaped "&" or "=" inside its name or value; try_emplace
    // leaves an earlier value in place.
    params.try_emplace(api::QueryUnescape(name), api::QueryUnescape(value));
  }
  return params;
}

}  // namespace cirrun::emulator
