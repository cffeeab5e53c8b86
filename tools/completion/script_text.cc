// The pieces every completion script is made of.
#include "script_text.h"

namespace cirrun::completion {

std::string Join(std::span<const std::string_view> words,
                 std::string_view separator, std::string_view quote) {
  std::string joined;
  for (std::string_view word : words) {
    // Text already joined means an earlier word, so no separator leads or trails: a and b with ",
    // " and "'" give 'a', 'b'.
    if (!joined.empty()) {
      joined += separator;
    }
    joined += quote;
    joined += word;
    joined += quote;
  }
  return joined;
}

std::string Tables(const std::vector<EngineOptions>& engines,
                   std::span<const std::string_view> all_options,
                   const TableSyntax& syntax) {
  std::string text = syntax.list(syntax.all, all_options);
  text += syntax.list(syntax.engines, EngineNames(engines));
  text += syntax.gap;
  // The lambda's return type is spelled out because offered is a vector: a deduced one would be a
  // vector by value, and the lambda would not convert to EngineList.
  text += syntax.engine_table(
      syntax.offered, engines,
      [](const EngineOptions& e) -> std::span<const std::string_view> {
        return e.offered;
      });
  text +=
      syntax.engine_table(syntax.no_value, engines,
                          [](const EngineOptions& e) { return e.no_value; });
  return text;
}

}  // namespace cirrun::completion
