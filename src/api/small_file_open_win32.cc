// Opening a small regular file on Windows: a UTF-16 path, binary mode.
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "api/input_file.h"
#include "api/small_file_open.h"

namespace cirrun::api {

Result<std::FILE*> OpenSmallRegularFile(const std::string& path) {
  const int size = MultiByteToWideChar(
      CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0 && !path.empty()) {
    return Error("invalid file name");
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                      wide.data(), size);
  std::FILE* file = _wfopen(wide.c_str(), L"rbN");  // N: not inherited
  if (file == nullptr) {
    return Error(SystemReason(errno));
  }
  struct _stat64 info {};
  std::string reason;
  if (_fstat64(_fileno(file), &info) != 0) {
    reason = SystemReason(errno);
  } else if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    reason = "not a regular file";
  } else if (static_cast<uintmax_t>(info.st_size) > kInputFileLimit) {
    reason = kInputFileTooLarge;
  } else {
    return file;
  }
  std::fclose(file);
  return Error(reason);
}

}  // namespace cirrun::api
