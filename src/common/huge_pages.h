// Asking for large pages behind a large buffer before it is first written.
#pragma once

#include <cstddef>

namespace cirrun {

/// Asks the system to back the whole large pages inside `size` bytes from
/// `data` with large pages, where it can and when it chooses to. A long reply
/// and the records read from it are written page by page once; with small
/// pages, taking each page costs more than filling it. Call before the first
/// write. Changes nothing visible; smaller buffers are left alone.
void PreferLargePages(const void* data, std::size_t size);

}  // namespace cirrun
