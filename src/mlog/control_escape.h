// Control characters of a log message made visible, so that an entry stays
// one line whatever text a service sent.
#pragma once

#include <string>
#include <string_view>

namespace mlog {

/// `message` with each control character other than tab written as an
/// escape: line feed and carriage return as `\n` and `\r`, every other C0
/// character and DEL as `\x` and two lowercase hex digits, and a C1 character
/// (U+0080 to U+009F in UTF-8) as `\x` and its code point's two digits. All
/// other bytes, malformed UTF-8 included, are kept as they are.
std::string EscapeControlCharacters(std::string_view message);

}  // namespace mlog
