// A secret as a JSON string may spell it: the bytes that JSON escapes, or
// that a careful writer escapes for HTML, written with a backslash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cirrun {

/// Whether a JSON string may spell `byte` otherwise than as the byte itself:
/// `"`, `\`, `/`, `<`, `>`, `&` and the control characters (C0 and DEL).
bool HasEscapedSpelling(char byte);

/// The length of a spelling of `secret` at `at` in `text` in which each byte
/// that HasEscapedSpelling is either itself or escaped (`\"`, `\\`, `\/`,
/// `\b`, `\f`, `\n`, `\r`, `\t`, or `\u00XX` in either letter case), and
/// every other byte itself; 0 when none starts there.
size_t EscapedSpellingAt(std::string_view text, size_t at,
                         std::string_view secret);

/// `text` with each spelling of `secret` that EscapedSpellingAt finds
/// replaced by the mask, or nothing when there is none.
std::optional<std::string> MaskEscapedSpellings(std::string_view text,
                                                std::string_view secret);

}  // namespace cirrun
