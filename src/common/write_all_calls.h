// The one write call that differs between POSIX and the Windows C runtime;
// WriteAll (write_all.cc) loops over it the same way on every platform.
#pragma once

#include <cstddef>
#include <string_view>

namespace cirrun::write_calls {

/// Writes some of `bytes` to `fd` in one call: how many were written, or -1
/// with errno set.
std::ptrdiff_t WriteSome(int fd, std::string_view bytes);

}  // namespace cirrun::write_calls
