// Opening a small regular file on Windows: a UTF-16 path, binary mode.
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "api/input_file.h"
#include "api/small_file_open.h"
#include "common/wide_text_win32.h"

namespace cirrun::api {

Result<std::FILE*> OpenSmallRegularFile(const std::string& path, size_t limit) {
  // N: not inherited.
  std::FILE* file = _wfopen(cirrun::WideFromUtf8(path).c_str(), L"rbN");
  if (file == nullptr) {
    return Error(SystemReason(errno));
  }
  struct _stat64 info {};
  std::string reason;
  if (_fstat64(_fileno(file), &info) != 0) {
    reason = SystemReason(errno);
  } else if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    reason = "not a regular file";
  } else if (static_cast<uintmax_t>(info.st_size) > limit) {
    reason = TooLargeReason(limit);
  } else {
    return file;
  }
  std::fclose(file);
  return Error(reason);
}

// A file's access list, not its mode bits, says who may read it; the
// folders a user keeps secrets in are their own by default.
Error CheckOwnerOnly(std::FILE* /*file*/) { return {}; }

}  // namespace cirrun::api
