// Escaping the control characters of service text on a terminal.
#include "console/service_text.h"

#include <atomic>

#include "common/utf8.h"

namespace cirrun::console {
namespace {

// Off until the terminal decision is taken, so that nothing is altered by
// accident.
std::atomic<bool> escape_controls{false};

// A C1 control written as UTF-8 is the lead byte 0xc2 and a second byte
// holding the code point itself.
constexpr unsigned char kC1Lead = 0xc2;
constexpr unsigned char kC1Last = 0x9f;
constexpr unsigned char kDelete = 0x7f;

bool IsC0OrDelete(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == kDelete;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0f];
}

void AppendEscapedControls(std::string& out, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (IsC0OrDelete(byte)) {
        AppendEscaped(out, byte);
      } else {
        out += text[pos];
      }
      ++pos;
      continue;
    }
    const size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      // Outside a well-formed sequence, a byte 0x80..0x9f is still a C1
      // control to a terminal that reads single bytes.
      if (byte <= kC1Last) {
        AppendEscaped(out, byte);
      } else {
        out += text[pos];
      }
      ++pos;
      continue;
    }
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (byte == kC1Lead && second <= kC1Last) {
      AppendEscaped(out, second);
    } else {
      out.append(text, pos, length);
    }
    pos += length;
  }
}

}  // namespace

void SetServiceTextEscaped(bool escaped) { escape_controls = escaped; }

bool ServiceTextEscaped() { return escape_controls; }

std::string ShownServiceText(std::string_view text) {
  if (!escape_controls) {
    return std::string(text);
  }
  std::string shown;
  shown.reserve(text.size());
  AppendEscapedControls(shown, text);
  return shown;
}

void ShowServiceTextFrom(std::string& text, size_t from) {
  if (!escape_controls || from >= text.size()) {
    return;
  }
  const std::string tail = text.substr(from);
  text.resize(from);
  AppendEscapedControls(text, tail);
}

}  // namespace cirrun::console
