// Looking up an HTTP header by name, which compares without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cirrun {

/// The value of the first of `headers` called `name`, ASCII letter case
/// ignored; nullopt when there is none.
std::optional<std::string> FindHeader(
    const std::vector<std::pair<std::string, std::string>>& headers,
    std::string_view name);

}  // namespace cirrun
