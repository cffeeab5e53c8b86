// Writing a whole buffer to a Windows file handle.
#pragma once

#include <cstddef>
#include <string_view>

namespace cirrun {

/// As WriteAll, to a Windows file handle (a pipe, file or console opened
/// for bytes): how many bytes were written, fewer than `bytes.size()` when
/// a write failed.
size_t WriteAllToHandle(void* handle, std::string_view bytes);

}  // namespace cirrun
