// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>
#include <string_view>

namespace cirrun {

/// Writes all of `bytes` to `fd`, going on after an interrupted or partial
/// write. Returns how many bytes were written: fewer than `bytes.size()`
/// when a write failed (errno then tells why). On Windows `fd` is a C
/// runtime descriptor in binary mode.
size_t WriteAll(int fd, std::string_view bytes);

}  // namespace cirrun
