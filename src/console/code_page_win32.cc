// The output code page of the Windows console.
#include <windows.h>

#include "console/code_page.h"

namespace cirrun::console {

std::optional<unsigned> ConsoleOutputCodePage() {
  const UINT code_page = GetConsoleOutputCP();  // 0 without a console
  if (code_page == 0) {
    return std::nullopt;
  }
  return code_page;
}

}  // namespace cirrun::console
