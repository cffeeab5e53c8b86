// The log file on POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mlog/log_file.h"

namespace mlog {

int OpenLogFile(const std::string& path) {
  // No symbolic link is followed, and opening a FIFO or a device neither
  // waits for the other side nor makes a terminal the controlling one: the
  // descriptor itself is judged after the open, so nothing can be swapped
  // in between a check and the open.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW |
                            O_NONBLOCK | O_NOCTTY,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) {
    return -1;
  }
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t LogFileSize(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void CloseLogFile(int fd) { ::close(fd); }

bool IsPlainLogFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace mlog
