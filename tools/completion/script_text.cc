// The pieces every completion script is made of.
#include "script_text.h"

namespace cirrun::completion {

std::string Join(std::span<const std::string_view> words,
                 std::string_view separator, std::string_view quote) {
  std::string joined;
  for (std::string_view word : words) {
    if (!joined.empty()) {
      joined += separator;
    }
    joined += quote;
    joined += word;
    joined += quote;
  }
  return joined;
}

}  // namespace cirrun::completion
