// Writing a whole buffer to a file descriptor.
#include <unistd.h>

#include <cerrno>

#include "common/write_all.h"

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
