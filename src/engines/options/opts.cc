// Lookups in the shared option table.
#include "engines/options/opts.h"

#include <algorithm>

namespace cirrun::engines {

std::string_view FindCliOption(std::string_view name) {
  for (std::string_view option : opts) {
    if (option == name) {
      return option;
    }
  }
  return {};
}

std::string ActionName(std::string_view option) {
  std::string action;
  for (size_t i = 0; i < option.size(); ++i) {
    if (option.substr(i, 2) == "--") {
      ++i;
      continue;
    }
    const char c = option[i];
    action += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return action;
}

bool Contains(std::span<const std::string_view> list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace cirrun::engines
