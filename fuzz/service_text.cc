// Fuzz target: service text shown on a terminal holds no control character
// other than tab and line break (C0, DEL, C1 as UTF-8 or as a stray byte),
// is shown unchanged when shown again, and reaches a pipe byte for byte.
#include "console/service_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "fuzz_input.h"

namespace {

bool HoldsControl(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    char32_t code_point = byte;
    const size_t length = cirrun::DecodeUtf8(text.substr(pos), code_point);
    if (length == 0) {
      code_point = byte;  // a stray byte stands for itself
    }
    if ((code_point < 0x20 && code_point != '\t' && code_point != '\n') ||
        (code_point >= 0x7f && code_point <= 0x9f)) {
      return true;
    }
    pos += length == 0 ? 1 : length;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = cirrun::fuzz::AsText(data, size);
  cirrun::console::SetServiceTextEscaped(false);
  if (cirrun::console::ShownServiceText(text) != text) {
    __builtin_trap();
  }
  cirrun::console::SetServiceTextEscaped(true);
  const std::string shown = cirrun::console::ShownServiceText(text);
  if (HoldsControl(shown) ||
      cirrun::console::ShownServiceText(shown) != shown) {
    __builtin_trap();
  }
  return 0;
}
