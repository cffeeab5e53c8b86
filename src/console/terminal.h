// Platform queries behind the colour decision and the status line; each
// platform supplies its own implementation file.
#pragma once

#include <optional>

namespace cirrun::console {

/// The two streams the client writes its texts to.
enum class Stream { kStdout, kStderr };

/// Whether standard output is an interactive terminal (not a file or pipe).
bool StdoutIsTerminal();

/// Whether `stream` is an interactive terminal (not a file or pipe).
bool StreamIsTerminal(Stream stream);

/// The width of the terminal `stream` shows on, in columns; nullopt when it
/// is not a terminal or does not say.
std::optional<int> TerminalColumns(Stream stream);

}  // namespace cirrun::console
