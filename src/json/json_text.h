// UTF-8 aware text helpers of the JSON codec: string escaping for the writer
// and the repair of invalid UTF-8 before parsing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cirrun::json::detail {

/// Appends `text` as a quoted JSON string: `"` and `\` escaped with a
/// backslash; \n \r \t; other controls below 0x20 as \u00XX; < > & as
/// \u003c \u003e \u0026; U+2028 and U+2029 escaped; each byte that is not
/// part of well-formed UTF-8 as \ufffd. DEL and other characters as they are.
void AppendJsonString(std::string& out, std::string_view text);

/// Whether every byte of `text` is part of well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

/// `text` with each byte that is not part of well-formed UTF-8 replaced by
/// U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace cirrun::json::detail
