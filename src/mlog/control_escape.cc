// Control characters of a log message made visible.
#include "mlog/control_escape.h"

#include <cstddef>

#include "common/ascii.h"

namespace mlog {
namespace {

constexpr unsigned char kDelete = 0x7F;
// U+0080 to U+009F are the lead byte 0xC2 followed by the continuation byte
// 0x80 to 0x9F, which is also the code point itself.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;

bool IsC0OrDelete(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == kDelete;
}

bool IsC1At(std::string_view text, size_t pos) {
  if (static_cast<unsigned char>(text[pos]) != kC1Lead ||
      pos + 1 >= text.size()) {
    return false;
  }
  const auto next = static_cast<unsigned char>(text[pos + 1]);
  return next >= 0x80 && next <= kC1Last;
}

void AppendHexEscape(std::string& out, unsigned char value) {
  out += "\\x";
  cirrun::AppendHexByte(out, value, cirrun::kLowerHexDigits);
}

}  // namespace

std::string EscapeControlCharacters(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (size_t pos = 0; pos < message.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(message[pos]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (IsC0OrDelete(byte)) {
      AppendHexEscape(out, byte);
    } else if (IsC1At(message, pos)) {
      ++pos;
      AppendHexEscape(out, static_cast<unsigned char>(message[pos]));
    } else {
      out += message[pos];
    }
  }
  return out;
}

}  // namespace mlog
