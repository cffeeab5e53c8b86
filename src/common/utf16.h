// UTF-16 forms of UTF-8 text and back, for the Windows system calls: text is
// UTF-8 everywhere else.
#pragma once

#include <string>
#include <string_view>

namespace cirrun {

/// `text` in UTF-16; each byte that starts no valid UTF-8 character becomes
/// U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

/// `text` in UTF-8; each unpaired surrogate (a high one not followed by a
/// low one, or a low one on its own) becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace cirrun
