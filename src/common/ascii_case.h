// Letter-case helpers for protocol texts (header names, URL schemes, keys),
// which compare ASCII letters only.
#pragma once

#include <string>
#include <string_view>

namespace cirrun {

/// `text` with the ASCII letters A-Z lowered.
std::string AsciiLower(std::string_view text);

/// Whether `a` and `b` are equal when ASCII letters are compared without
/// regard to case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace cirrun
