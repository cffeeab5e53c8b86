// UTF-8 sequences: where one character's bytes end, what they encode, where
// a text may be cut.
#include "common/utf8.h"

namespace cirrun {

size_t Utf8SequenceLength(std::string_view text, size_t pos) {
  auto byte_at = [&](size_t offset) -> int {
    return pos + offset < text.size()
               ? static_cast<unsigned char>(text[pos + offset])
               : -1;
  };
  // Continuation byte at `offset`; the second byte of some leads has a
  // narrower range, which is what excludes overlong forms, surrogates and
  // code points beyond U+10FFFF.
  auto continues = [&](size_t offset, int low = 0x80, int high = 0xBF) {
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

size_t Utf8CutPosition(std::string_view text, size_t limit) {
  if (limit >= text.size()) {
    return text.size();
  }
  // Only a sequence that starts less than its longest length before the
  // limit can straddle it, and only continuation bytes lie between its start
  // and the limit.
  constexpr size_t kLongestSequence = 4;
  for (size_t back = 1; back < kLongestSequence && back <= limit; ++back) {
    const size_t start = limit - back;
    const size_t length = Utf8SequenceLength(text, start);
    if (length > back) {
      return start;
    }
    const bool continuation =
        (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
    if (length != 0 || !continuation) {
      break;  // a character, or a stray byte, ends before the limit
    }
  }
  return limit;
}

size_t DecodeUtf8(std::string_view text, char32_t& code_point) {
  const size_t length = Utf8SequenceLength(text, 0);
  if (length == 0) {
    return 0;
  }
  // The lead byte's own bits, by the length of the sequence.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = static_cast<unsigned char>(text[0]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  code_point = value;
  return length;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace cirrun
