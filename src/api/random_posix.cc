// The system's cryptographic random source on POSIX systems: the kernel's.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "api/crypto.h"

namespace cirrun::api {

Error RandomBytes(std::span<unsigned char> out) {
  size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Error(std::string("random source: ") + std::strerror(errno));
    }
    filled += static_cast<size_t>(got);
  }
  return {};
}

}  // namespace cirrun::api
