// HTTP header lists, whose names compare without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cirrun {

/// Headers in the order they are sent, names as written.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// The value of the first header called `name`; nullopt when there is none.
std::optional<std::string> FindHeader(const HeaderList& headers,
                                      std::string_view name);

/// Whether a header is called `name`.
bool HasHeader(const HeaderList& headers, std::string_view name);

/// Removes every header called `name`.
void EraseHeader(HeaderList& headers, std::string_view name);

/// Leaves exactly one header called `name`, with `value`, at the end.
void SetHeader(HeaderList& headers, std::string_view name,
               std::string_view value);

}  // namespace cirrun
