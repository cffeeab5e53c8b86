// Opening a small regular file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "api/input_file.h"
#include "api/small_file_open.h"

namespace cirrun::api {

Result<std::FILE*> OpenSmallRegularFile(const std::string& path, size_t limit) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; the type
  // check below turns it away before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return Error(SystemReason(errno));
  }
  struct stat info {};
  std::string reason;
  if (::fstat(fd, &info) != 0) {
    reason = SystemReason(errno);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else if (static_cast<uintmax_t>(info.st_size) > limit) {
    reason = TooLargeReason(limit);
  } else if (std::FILE* file = ::fdopen(fd, "rb"); file != nullptr) {
    return file;
  } else {
    reason = SystemReason(errno);
  }
  ::close(fd);
  return Error(reason);
}

Error CheckOwnerOnly(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) {
    return Error(SystemReason(errno));
  }
  if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    return Error("must be readable by its owner only (chmod 600)");
  }
  return {};
}

}  // namespace cirrun::api
