// The log file through the Windows C runtime: binary mode, so that line
// ends are written as they are, and a UTF-16 path for names beyond ASCII.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <string>

#include "mlog/log_file.h"

namespace mlog {

int OpenLogFile(const std::string& path) {
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) {
    return -1;
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  return _wopen(wide.c_str(),
                _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

int64_t LogFileSize(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void CloseLogFile(int fd) { _close(fd); }

}  // namespace mlog
