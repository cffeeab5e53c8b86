// Writing a whole buffer to a file descriptor.
#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace cirrun {

size_t WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.data() + written, bytes.size() - written);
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
