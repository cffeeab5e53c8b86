// Text that came from the service, made harmless for a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cirrun::console {

/// Whether service text is shown with its control characters escaped: on
/// when the stream that carries it is a terminal. InitColor takes the
/// decision at start with the colour one; tests set it directly.
void SetServiceTextEscaped(bool escaped);
bool ServiceTextEscaped();

/// `text` as it may be shown. On a terminal, each control character other
/// than tab and line break becomes `\x` and two lowercase hex digits: C0
/// bytes, DEL, and C1 code points (U+0080..U+009F, as UTF-8 or as a stray
/// byte, shown by their own value, e.g. `\x9b`); every other byte, malformed
/// UTF-8 included, stays. Elsewhere (a pipe, a file) `text` is unchanged.
std::string ShownServiceText(std::string_view text);

/// Replaces the part of `text` from `from` on by its shown form.
void ShowServiceTextFrom(std::string& text, size_t from);

}  // namespace cirrun::console
