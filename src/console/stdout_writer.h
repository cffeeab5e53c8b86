// The platform's way of putting text on standard output; each platform
// supplies its own implementation file.
#pragma once

#include <string_view>

namespace cirrun::console {

/// Writes all of `text` to standard output; errors end the write silently
/// (a closed reader or a full device must not stop the client). Callers
/// serialise the calls.
void WriteToStdout(std::string_view text);

}  // namespace cirrun::console
