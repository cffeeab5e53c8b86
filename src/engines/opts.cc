// Lookups in the shared option table.
#include "engines/opts.h"

#include <algorithm>

namespace cirrun::engines {

// Matches names by exact linear search and derives action names from them; a hit returns the
// table's own view, not the caller's, so it outlives the text passed in.
std::string_view FindCliOption(std::string_view name) {
  for (std::string_view option : opts) {
    if (option == name) {
      return option;
    }
  }
  return {};
}

bool Contains(std::span<const std::string_view> list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool IsCredentialOption(std::string_view name) {
  return Contains(kCredentialOptions, name);
}

}  // namespace cirrun::engines
