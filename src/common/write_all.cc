// Writing a whole buffer to a file descriptor, one call after another until
// all is written; the call itself is in write_all_posix.cc and
// write_all_win32.cc.
#include "common/write_all.h"

#include <cerrno>

#include "common/write_all_calls.h"

namespace cirrun {

size_t WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const std::ptrdiff_t n = write_calls::WriteSome(fd, bytes.substr(written));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    written += static_cast<size_t>(n);
  }
  return written;
}

}  // namespace cirrun
