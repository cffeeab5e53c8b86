// Writing a whole buffer through the C runtime's descriptors or a handle.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "common/write_all.h"

namespace cirrun {

size_t WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const auto chunk = static_cast<unsigned>(
        std::min<size_t>(bytes.size() - written, INT_MAX));
    const int n = _write(fd, bytes.data() + written, chunk);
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

size_t WriteAllToHandle(void* handle, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const auto chunk =
        static_cast<DWORD>(std::min<size_t>(bytes.size() - written, MAXDWORD));
    DWORD n = 0;
    if (!WriteFile(handle, bytes.data() + written, chunk, &n, nullptr) ||
        n == 0) {
      break;
    }
    written += n;
  }
  return written;
}

}  // namespace cirrun
