// Text at the Windows system calls: UTF-16 there, UTF-8 everywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cirrun {

/// `text` as the UTF-16 the system calls take; each byte that starts no
/// valid UTF-8 character becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

/// UTF-16 `text` from the system in UTF-8; each unpaired surrogate becomes
/// U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

/// The system's text for error `code` in UTF-8, from `module`'s messages
/// when that is not null (else the system's own), without its closing line
/// break, blanks and full stop; empty when the system has none.
std::string SystemMessageText(unsigned long code, void* module = nullptr);

/// The arguments of a wide program entry after the program's name, in
/// UTF-8.
std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);

}  // namespace cirrun
