// Platform query behind the colour decision; each platform supplies its own
// implementation file.
#pragma once

namespace cirrun::console {

/// Whether standard output is an interactive terminal (not a file or pipe).
bool StdoutIsTerminal();

}  // namespace cirrun::console
