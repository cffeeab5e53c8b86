// The driver-log page format: a JSON meta object, one separator character,
// then the page text.
#include "engines/spark/log_page.h"

#include "api/datas/json.h"
#include "console/message.h"
#include "engines/spark/log_messages.h"

namespace cirrun::engines::spark {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the UTF-8 character that starts `text`: 0 for empty text, else 1
// to 4. A byte that does not start a well-formed character counts alone, as
// a decoder that replaces it with U+FFFD would step over it.
size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  // The bounds of the second byte exclude overlong forms, surrogates and
  // code points past U+10FFFF.
  size_t length = 1;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    second_min = lead == 0xE0 ? 0xA0 : 0x80;
    second_max = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    second_min = lead == 0xF0 ? 0x90 : 0x80;
    second_max = lead == 0xF4 ? 0x8F : 0xBF;
  }
  if (length == 1 || text.size() < length) {
    return 1;
  }
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < second_min || second > second_max) {
    return 1;
  }
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
      return 1;
    }
  }
  return length;
}

}  // namespace

Result<MetaLog> getMetaLog(std::string_view logs) {
  const size_t brace = logs.find('}');
  const std::string_view meta_text = brace == std::string_view::npos
                                         ? std::string_view()
                                         : logs.substr(0, brace + 1);
  console::Printf(kMetaLine, meta_text);
  MetaLog split;
  if (Error error = datas::DecodeJson(meta_text, split.meta); !error.ok()) {
    return error;
  }
  std::string_view rest = logs.substr(meta_text.size());
  rest.remove_prefix(Utf8CharLength(rest));
  split.page = std::string(rest);
  return split;
}

}  // namespace cirrun::engines::spark
