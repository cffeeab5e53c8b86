// Percent-encoding of URL query texts: the form the client sends and the
// strict form that signing uses.
#include "api/query_string.h"

#include "common/ascii.h"

namespace cirrun::api {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         IsAsciiDigit(static_cast<char>(c)) || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// Always two digits, so "/" (byte 47) becomes "%2F" and a newline "%0A".
void AppendPercent(std::string& out, unsigned char c) {
  out += '%';
  AppendHexByte(out, c, kUpperHexDigits);
}

}  // namespace

std::string QueryEscape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

std::string EncodeQuery(const std::map<std::string, std::string>& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    // A written pair holds at least "=", so out is empty only before the first pair, even when a
    // name is empty.
    if (!out.empty()) {
      out += '&';
    }
    out += name;
    out += '=';
    out += QueryEscape(value);
  }
  return out;
}

// Differs from QueryEscape only in the blank. Works byte by byte, so a two-byte UTF-8 character
// yields two "%XX" groups.
std::string UriEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      AppendPercent(out, c);
    }
  }
  return out;
}

// A single pass that never rereads its own output: "%2541" becomes "%41", not "A".
std::string QueryUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    // Both digits must lie inside the text, so a trailing "%4" is copied unchanged.
    if (c == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      // For "%2F" this is 2 * 16 + 15 = 47, the byte "/".
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 +
                               HexDigitValue(text[i + 2]));
      // Skips the two digits; the loop's own increment passes the "%".
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace cirrun::api
