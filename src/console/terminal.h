// Platform query behind the colour decision; each platform supplies its own
// implementation file.
#pragma once

namespace cirrun::console {

/// Whether standard output is an interactive terminal (not a file or pipe).
bool StdoutIsTerminal();
/// Whether standard error is an interactive terminal.
bool StderrIsTerminal();

}  // namespace cirrun::console
