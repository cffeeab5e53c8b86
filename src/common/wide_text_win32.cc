// Text at the Windows system calls. Windows' wchar_t is one UTF-16 code
// unit, so the conversions of common/utf16.h serve by copying the units.
#include "common/wide_text_win32.h"

#include "common/utf16.h"

namespace cirrun {

std::wstring WideFromUtf8(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(Utf8FromWide(argv[i]));
  }
  return arguments;
}

}  // namespace cirrun
