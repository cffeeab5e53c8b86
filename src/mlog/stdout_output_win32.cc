// Standard output on Windows through the handle, bypassing the C runtime's
// text mode so that line ends go out as they are.
#include <windows.h>

#include "mlog/stdout_output.h"

namespace mlog {

void StdoutOutput::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!line.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, line.data(), static_cast<DWORD>(line.size()),
                   &written, nullptr) ||
        written == 0) {
      return;  // a closed or failing standard output loses the line
    }
    line.remove_prefix(written);
  }
}

}  // namespace mlog
