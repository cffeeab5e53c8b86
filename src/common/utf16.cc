// UTF-16 forms of UTF-8 text and back.
#include "common/utf16.h"

#include "common/utf8.h"

namespace cirrun {
namespace {

// Converts in both directions without ever failing: malformed input becomes this character and the
// loop goes on with the next byte or unit.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string wide;
  // Enough for any input, as no UTF-8 sequence yields more units than it has bytes.
  wide.reserve(text.size());
  while (!text.empty()) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(text, code_point);
    if (length == 0) {
      wide += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    text.remove_prefix(length);
    if (code_point >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits 0x200 give
      // 0xDE00.
      code_point -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (code_point >> 10));
      wide += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code_point);
    }
  }
  return wide;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The bound check comes first, so a high surrogate ending the text falls through to the
    // replacement.
    if (IsHighSurrogate(unit) && i + 1 < text.size() &&
        IsLowSurrogate(text[i + 1])) {
      AppendUtf8(narrow, 0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                             (char32_t{text[i + 1]} - 0xDC00));
      // The low surrogate is already consumed; visiting it again would add a replacement.
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(narrow, kReplacement);
    } else {
      AppendUtf8(narrow, unit);
    }
  }
  return narrow;
}

}  // namespace cirrun
