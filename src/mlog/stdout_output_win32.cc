// Standard output on Windows through the handle, bypassing the C runtime's
// text mode so that line ends go out as they are.
#include <windows.h>

#include "common/write_all_win32.h"
#include "mlog/stdout_output.h"

namespace mlog {

void StdoutOutput::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  // A closed or failing standard output loses the line.
  static_cast<void>(
      cirrun::WriteAllToHandle(GetStdHandle(STD_OUTPUT_HANDLE), line));
}

}  // namespace mlog
