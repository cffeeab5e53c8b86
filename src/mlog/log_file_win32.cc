// The log file through a Windows handle handed to the C runtime: binary
// mode, so that line ends are written as they are, and a UTF-16 path for
// names beyond ASCII.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "mlog/log_file.h"

namespace mlog {
namespace {

// Attributes of anything but a plain file: a link or junction (reparse
// point) is never followed.
constexpr DWORD kNotPlainFile = FILE_ATTRIBUTE_DIRECTORY |
                                FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_DEVICE;

// Empty when `path` is no valid UTF-8.
std::wstring WidePath(const std::string& path) {
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  return wide;
}

// The handle is judged after the open, so nothing can be swapped in between
// a check and the open.
bool IsPlainDiskFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & kNotPlainFile) == 0;
}

}  // namespace

int OpenLogFile(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) {
    return -1;
  }
  // No security attributes: the handle is not inherited. A new file takes
  // the access list of its folder (the user's own profile).
  HANDLE handle = CreateFileW(
      wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return -1;
  }
  if (!IsPlainDiskFile(handle)) {
    CloseHandle(handle);
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_WRONLY | _O_APPEND | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
  }
  return fd;
}

int64_t LogFileSize(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void CloseLogFile(int fd) { _close(fd); }

bool IsPlainLogFile(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & kNotPlainFile) == 0;
}

}  // namespace mlog
