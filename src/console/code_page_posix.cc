// POSIX terminals have no code page.
#include "console/code_page.h"

namespace cirrun::console {

std::optional<unsigned> ConsoleOutputCodePage() { return std::nullopt; }

}  // namespace cirrun::console
