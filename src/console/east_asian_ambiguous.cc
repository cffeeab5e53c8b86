// Lookup of the East Asian Ambiguous ranges generated from the Unicode data.
#include "console/east_asian_ambiguous.h"

#include <algorithm>
#include <iterator>

namespace cirrun::console {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Regenerate with scripts/gen_east_asian_ambiguous.py.
constexpr CodePointRange kAmbiguousRanges[] = {
#include "console/east_asian_ambiguous.inc"
};

static_assert(
    std::is_sorted(std::begin(kAmbiguousRanges), std::end(kAmbiguousRanges),
                   [](const CodePointRange& a, const CodePointRange& b) {
                     return a.last < b.first;
                   }),
    "the ambiguous-width ranges must be sorted and disjoint");

}  // namespace

bool IsEastAsianAmbiguous(char32_t code_point) {
  // The first range that does not end before `code_point`.
  const auto* range = std::lower_bound(
      std::begin(kAmbiguousRanges), std::end(kAmbiguousRanges), code_point,
      [](const CodePointRange& candidate, char32_t value) {
        return candidate.last < value;
      });
  return range != std::end(kAmbiguousRanges) && range->first <= code_point;
}

}  // namespace cirrun::console
