// Standard output through the POSIX descriptor, bypassing stdio buffers so a
// log line is never split across two buffer flushes.
#include <unistd.h>

#include "common/write_all.h"
#include "mlog/stdout_output.h"

namespace mlog {

void StdoutOutput::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  // A closed or failing standard output loses the line.
  static_cast<void>(cirrun::WriteAll(STDOUT_FILENO, line));
}

}  // namespace mlog
