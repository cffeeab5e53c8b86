// The console's output code page, where the platform has one; each
// platform supplies its own implementation file.
#pragma once

#include <optional>

namespace cirrun::console {

/// The output code page of the program's console, or nothing where the
/// platform has no code pages or there is no console.
std::optional<unsigned> ConsoleOutputCodePage();

}  // namespace cirrun::console
