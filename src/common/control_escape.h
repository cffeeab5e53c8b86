// Control characters made visible, for text from outside that goes where a
// control character would act: a terminal, or a log whose entries are lines.
#pragma once

#include <string>
#include <string_view>

namespace cirrun {

/// What happens to line breaks: kept as they are (a terminal shows them as
/// intended), or written `\n` and `\r` (a log entry must stay one line).
enum class LineBreaks { kKept, kEscaped };

/// Appends `text` to `out` with each control character other than tab (C0,
/// DEL, and C1 whether it comes as UTF-8 or as a lone byte) written as `\x`
/// and two lowercase hex digits, a C1 code point as its own value. Every
/// other byte, malformed UTF-8 included, is kept.
void AppendControlsEscaped(std::string& out, std::string_view text,
                           LineBreaks breaks);

/// `text` as AppendControlsEscaped writes it.
std::string ControlsEscaped(std::string_view text, LineBreaks breaks);

}  // namespace cirrun
