// A new descriptor takes the lowest free number, so a program started with
// descriptor 1 closed would give it to its first file or socket.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/standard_descriptors.h"

namespace cirrun {

void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free number is `fd` itself, as the lower ones are open.
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

}  // namespace cirrun
