// Large pages on Windows need a privilege users rarely hold: small pages.
#include "common/huge_pages.h"

namespace cirrun {

void PreferLargePages(const void*, std::size_t) {}

}  // namespace cirrun
