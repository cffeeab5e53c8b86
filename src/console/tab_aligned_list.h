// The tab-aligned list: lines of tab-terminated cells aligned into columns
// separated by "|".
#pragma once

#include <string>
#include <string_view>

namespace cirrun::console {

/// Aligns `text` (lines of cells each ended by a tab, lines ended by "\n"):
/// every column as wide as its widest cell in code points plus one blank,
/// "|" between cells and before the empty last cell.
std::string AlignTabbed(std::string_view text);

}  // namespace cirrun::console
