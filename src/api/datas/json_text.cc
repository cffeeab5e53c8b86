// UTF-8 aware text helpers of the JSON codec.
#include "api/datas/json_text.h"

namespace cirrun::datas::json_detail {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// Escapes one ASCII byte. <, > and & are escaped so that a body can be
// embedded in HTML without changing meaning; DEL is not a JSON control.
void AppendAscii(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '<':
    case '>':
    case '&':
      break;
    default:
      if (byte >= 0x20) {
        out += static_cast<char>(byte);
        return;
      }
  }
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  auto byte_at = [&](std::size_t offset) -> int {
    return pos + offset < text.size()
               ? static_cast<unsigned char>(text[pos + offset])
               : -1;
  };
  // Continuation byte at `offset`; the second byte of some leads has a
  // narrower range, which is what excludes overlong forms, surrogates and
  // code points beyond U+10FFFF.
  auto continues = [&](std::size_t offset, int low = 0x80, int high = 0xBF) {
    const int byte = byte_at(offset);
    return byte >= low && byte <= high;
  };
  const int lead = byte_at(0);
  if (lead < 0) {
    return 0;
  }
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return continues(1) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    const int low = lead == 0xE0 ? 0xA0 : 0x80;
    const int high = lead == 0xED ? 0x9F : 0xBF;
    return continues(1, low, high) && continues(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const int low = lead == 0xF0 ? 0x90 : 0x80;
    const int high = lead == 0xF4 ? 0x8F : 0xBF;
    return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      out += "\\ufffd";
      ++pos;
      continue;
    }
    const std::string_view sequence = text.substr(pos, length);
    if (length == 1) {
      AppendAscii(out, static_cast<unsigned char>(sequence[0]));
    } else if (sequence == kLineSeparator) {
      // Valid JSON, but a line break to script parsers.
      out += "\\u2028";
    } else if (sequence == kParagraphSeparator) {
      out += "\\u2029";
    } else {
      out += sequence;
    }
    pos += length;
  }
  out += '"';
}

bool IsWellFormedUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;  // the common case, checked without the general rule
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      return false;
    }
    pos += length;
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      out += kReplacementCharacter;
      ++pos;
    } else {
      out += text.substr(pos, length);
      pos += length;
    }
  }
  return out;
}

}  // namespace cirrun::datas::json_detail
