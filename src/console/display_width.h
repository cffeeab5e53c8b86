// Display width of text in console columns.
#pragma once

#include <optional>
#include <string_view>

namespace cirrun::console {

/// Width by grapheme clusters and East Asian width; escape sequences such as
/// ESC[31m count 0. Ambiguous characters count 2 in East Asian mode.
int DisplayWidth(std::string_view text, bool east_asian);

/// East Asian mode from the value of RUNEWIDTH_EASTASIAN: "1" on, anything
/// else off; unset or empty, on exactly when the console's output code page
/// is 932, 936, 949, 950 or 51932 (never without one).
bool EastAsianMode(const char* variable, std::optional<unsigned> code_page);

/// EastAsianMode from the environment and this console.
bool EastAsianModeFromEnvironment();

}  // namespace cirrun::console
