// Splitting texts at a separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cirrun {

/// The pieces of `text` between every `separator`, in order, empty pieces
/// kept ("a,,b" gives a, "", b; "" gives one empty piece). The pieces view
/// `text`.
std::vector<std::string_view> SplitViewsAtEvery(std::string_view text,
                                                char separator);

/// SplitViewsAtEvery, with pieces of their own.
std::vector<std::string> SplitAtEvery(std::string_view text, char separator);

}  // namespace cirrun
