// A reply body, or a reply rendered as text, as a line may quote it: its
// secrets masked and its length bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cirrun {

/// Bytes of a quoted text that are shown; the rest is only counted.
inline constexpr size_t kQuotedTextLimit = 16 * 1024;

/// `text` with the run's known secrets masked, in their escaped spellings too
/// (MaskKnownSecretsInJsonText), then cut after
/// kQuotedTextLimit bytes and followed by "...(<n> more bytes)", n the count
/// of bytes left out. A cut that would split a UTF-8 character is moved back
/// to the start of that character.
std::string QuotedText(std::string_view text);

/// QuotedText of `body` (a reply body as received) after its credentials are
/// masked by key (MaskCredentialsInText), which also makes their values
/// known secrets.
std::string QuotedBody(std::string_view body);

}  // namespace cirrun
