// Control characters made visible.
#include "common/control_escape.h"

#include <cstddef>

#include "common/ascii.h"
#include "common/utf8.h"

namespace cirrun {
namespace {

// A C1 control written as UTF-8 is the lead byte 0xc2 and a second byte
// holding the code point itself.
constexpr unsigned char kC1Lead = 0xc2;
constexpr unsigned char kC1Last = 0x9f;
constexpr unsigned char kDelete = 0x7f;

void AppendHexEscape(std::string& out, unsigned char value) {
  out += "\\x";
  AppendHexByte(out, value, kLowerHexDigits);
}

void AppendAscii(std::string& out, char c, LineBreaks breaks) {
  const auto byte = static_cast<unsigned char>(c);
  if (breaks == LineBreaks::kEscaped && c == '\n') {
    out += "\\n";
  } else if (breaks == LineBreaks::kEscaped && c == '\r') {
    out += "\\r";
  } else if ((byte < 0x20 && c != '\t' && c != '\n') || byte == kDelete) {
    AppendHexEscape(out, byte);
  } else {
    out += c;
  }
}

}  // namespace

void AppendControlsEscaped(std::string& out, std::string_view text,
                           LineBreaks breaks) {
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      AppendAscii(out, text[pos], breaks);
      ++pos;
      continue;
    }
    const size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      // Outside a well-formed sequence, a byte 0x80..0x9f is still a C1
      // control to a terminal that reads single bytes.
      if (byte <= kC1Last) {
        AppendHexEscape(out, byte);
      } else {
        out += text[pos];
      }
      ++pos;
      continue;
    }
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (byte == kC1Lead && second <= kC1Last) {
      AppendHexEscape(out, second);
    } else {
      out.append(text, pos, length);
    }
    pos += length;
  }
}

std::string ControlsEscaped(std::string_view text, LineBreaks breaks) {
  std::string out;
  out.reserve(text.size());
  AppendControlsEscaped(out, text, breaks);
  return out;
}

}  // namespace cirrun
