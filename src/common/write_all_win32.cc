// Writing through the C runtime's descriptors or a handle.
#include "common/write_all_win32.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>

#include "common/write_all_calls.h"

namespace cirrun {

// The C runtime's write takes at most INT_MAX bytes at once.
std::ptrdiff_t write_calls::WriteSome(int fd, std::string_view bytes) {
  const auto chunk =
      static_cast<unsigned>(std::min<size_t>(bytes.size(), INT_MAX));
  return _write(fd, bytes.data(), chunk);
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
