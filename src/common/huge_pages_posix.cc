// Large pages on Linux: transparent huge pages, asked for by range.
#include <sys/mman.h>

#include <cstdint>

#include "common/huge_pages.h"

namespace cirrun {

void PreferLargePages(const void* data, std::size_t size) {
  // The usual huge page of x86-64 and arm64. Only whole huge pages inside
  // the buffer are advised, so nothing outside it changes.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
  if (end <= begin) {
    return;
  }
  // A refusal (no transparent huge pages, an old kernel) leaves small pages,
  // which work the same.
  static_cast<void>(
      madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
}

}  // namespace cirrun
