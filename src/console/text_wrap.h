// Wrapping of property-table cells into lines of limited display width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cirrun::console {

/// The lines a table cell shows. The cell's own lines are joined by blanks
/// into one paragraph and re-flowed with a limit of min(30, widest line),
/// raised to the widest word; breaks minimise the sum of squared slack over
/// all lines but the last, and ties favour the shorter line first. A word is
/// never broken. Widths are display widths in `east_asian` mode.
std::vector<std::string> WrapCell(std::string_view cell, bool east_asian);

}  // namespace cirrun::console
