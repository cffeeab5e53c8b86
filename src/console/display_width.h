// Display width of text in console columns.
#pragma once

#include <string_view>

namespace cirrun::console {

/// Width by grapheme clusters and East Asian width; escape sequences such as
/// ESC[31m count 0. Ambiguous characters count 2 in East Asian mode.
int DisplayWidth(std::string_view text, bool east_asian);

/// East Asian mode from RUNEWIDTH_EASTASIAN: "1" on; set to anything else
/// off; unset or empty off (this platform has no console code page).
bool EastAsianModeFromEnvironment();

}  // namespace cirrun::console
