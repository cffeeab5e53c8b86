// HTTP header lists, whose names compare without regard to ASCII case.
#include "common/headers.h"

#include <algorithm>

#include "common/ascii_case.h"

namespace cirrun {

namespace {

// Lookup, test and removal share this predicate, so they agree on which names match, each by a
// linear scan. The lambda keeps only a view of `name`, whose text must outlive it.
auto Named(std::string_view name) {
  return [name](const auto& header) {
    return EqualsIgnoreCase(header.first, name);
  };
}

}  // namespace

std::optional<std::string> FindHeader(const HeaderList& headers,
                                      std::string_view name) {
  const auto found = std::find_if(headers.begin(), headers.end(), Named(name));
  if (found == headers.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool HasHeader(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), Named(name));
}

void EraseHeader(HeaderList& headers, std::string_view name) {
  std::erase_if(headers, Named(name));
}

void SetHeader(HeaderList& headers, std::string_view name,
               std::string_view value) {
  // Erasing first removes duplicates too, and moves a replaced header to the end. Neither view may
  // point into `headers`, whose strings change here.
  EraseHeader(headers, name);
  headers.emplace_back(name, value);
}

}  // namespace cirrun
