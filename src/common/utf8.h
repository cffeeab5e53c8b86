// UTF-8 sequences: where one character's bytes end, what they encode, where
// a text may be cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cirrun {

/// Length (1 to 4) of the well-formed UTF-8 sequence starting at `pos`, or 0
/// when the byte there does not start one (stray continuation byte, overlong
/// form, surrogate, beyond U+10FFFF, or cut short) or `pos` is past the end.
size_t Utf8SequenceLength(std::string_view text, size_t pos);

/// The largest position not past `limit` at which `text` can be cut without
/// splitting a well-formed UTF-8 sequence: `limit` itself, or the start of
/// the character that straddles it; text.size() when `limit` is beyond the
/// end. Bytes that start no well-formed sequence count as one character
/// each, so a cut may fall between them.
size_t Utf8CutPosition(std::string_view text, size_t limit);

/// Decodes the character at the start of `text` into `code_point` and
/// returns its length in bytes, or 0 when no well-formed sequence starts
/// there (as Utf8SequenceLength).
size_t DecodeUtf8(std::string_view text, char32_t& code_point);

/// Appends the UTF-8 form of `code_point` (a valid scalar value).
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace cirrun
