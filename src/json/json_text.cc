// UTF-8 aware text helpers of the JSON codec.
#include "json/json_text.h"

#include "common/ascii.h"
#include "common/utf8.h"

namespace cirrun::json::detail {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// Escapes one ASCII byte. <, > and & are escaped so that a body can be
// embedded in HTML without changing meaning; DEL is not a JSON control.
void AppendAscii(std::string& out, unsigned char byte) {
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
  AppendHexByte(out, byte, kLowerHexDigits);
}

// Where the run of bytes from `pos` that stand for themselves ends: printable
// ASCII but for the quote, the backslash and the HTML characters.
std::size_t PlainRunEnd(std::string_view text, std::size_t pos) {
  for (; pos < text.size(); ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\' ||
        byte == '<' || byte == '>' || byte == '&') {
      break;
    }
  }
  return pos;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Most of a text needs no escape: such a run is copied at once, so that
    // a long list is not written byte by byte.
    if (const std::size_t end = PlainRunEnd(text, pos); end > pos) {
      out.append(text.substr(pos, end - pos));
      pos = end;
      continue;
    }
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

}  // namespace cirrun::json::detail
