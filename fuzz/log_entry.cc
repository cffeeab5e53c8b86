// Fuzz target: a log message of any bytes composed into its entry and line;
// traps when the line is not exactly one line or holds another control
// character than tab (C0, DEL or a C1 character in UTF-8).
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "mlog/entry_text.h"
#include "mlog/log.h"

namespace {

bool HoldsControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c0_or_delete = (byte < 0x20 && byte != '\t') || byte == 0x7F;
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c0_or_delete || c1) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string entry =
      mlog::EntryText(mlog::kLevelError, std::source_location::current(),
                      cirrun::fuzz::AsText(data, size));
  const std::string line = mlog::EntryLine(mlog::Clock::now(), entry);
  // The only control character of a line is the line break that ends it.
  if (!line.ends_with('\n') ||
      HoldsControlCharacter(
          std::string_view(line).substr(0, line.size() - 1))) {
    __builtin_trap();
  }
  return 0;
}
