// Standard output through the POSIX descriptor, bypassing stdio buffers so a
// log line is never split across two buffer flushes.
#include "mlog/stdout_output.h"

#include <unistd.h>

#include <cerrno>

namespace mlog {

void StdoutOutput::Write(std::string_view line) {
  std::lock_guard lock(mutex_);
  // One call writes the whole line; the loop only finishes a write that a
  // signal or a full pipe cut short.
  while (!line.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // a closed or failing standard output loses the line
    }
    line.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace mlog
