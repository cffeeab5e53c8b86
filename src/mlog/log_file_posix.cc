// The log file on POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "mlog/log_file.h"

namespace mlog {

namespace fs = std::filesystem;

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

void CreateParentFolders(const std::string& path) {
  const fs::path file(path);
  if (file.has_parent_path()) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
  }
}

bool RenameLogFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end;
       !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

void DeleteLogBackup(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace mlog
