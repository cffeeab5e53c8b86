// Lines for standard error: what a script still needs to read when standard
// output carries a document alone.
#pragma once

#include <string_view>

namespace cirrun::console {

/// Writes `line` and a line break to standard error, every secret the run
/// knows masked.
void WriteErrorLine(std::string_view line);

}  // namespace cirrun::console
