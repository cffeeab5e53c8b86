// One write to a file descriptor.
#include <unistd.h>

#include "common/write_all_calls.h"

namespace cirrun::write_calls {

std::ptrdiff_t WriteSome(int fd, std::string_view bytes) {
  return ::write(fd, bytes.data(), bytes.size());
}

}  // namespace cirrun::write_calls
