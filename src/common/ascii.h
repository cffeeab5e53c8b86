// ASCII character classes and hexadecimal digits for protocol and wire
// texts, which never depend on the locale.
#pragma once

#include <string>
#include <string_view>

namespace cirrun {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

/// The blanks inside an HTTP header line: space and tab.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

/// The white space JSON allows between tokens: space, tab, CR and LF.
/// Always inlined: it is the JSON decoder's innermost test, and the
/// size-optimised release build would otherwise call it for every blank.
[[gnu::always_inline]] constexpr bool IsJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// What std::isspace takes for blank in the C locale: space, tab, LF, VT,
/// FF and CR.
constexpr bool IsAsciiSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

/// The value (0 to 15) of a hexadecimal digit in either case, or -1.
constexpr int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) {
    return c - '0';
  }
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// The digit of each value 0 to 15: lower case as digests and JSON escapes
/// are written, upper case as percent-encoding is.
inline constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

/// Appends `byte` as two hexadecimal digits taken from `digits`.
inline void AppendHexByte(std::string& out, unsigned char byte,
                          std::string_view digits) {
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

}  // namespace cirrun
