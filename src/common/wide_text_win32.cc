// Text at the Windows system calls. Windows' wchar_t is one UTF-16 code
// unit, so the conversions of common/utf16.h serve by copying the units.
#include "common/wide_text_win32.h"

#include <windows.h>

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

std::string SystemMessageText(unsigned long code, void* module) {
  wchar_t* text = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS;
  if (module != nullptr) {
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
  }
  const DWORD length = FormatMessageW(
      flags, module, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text != nullptr) {
    reason = Utf8FromWide(std::wstring_view(text, length));
  }
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace cirrun
