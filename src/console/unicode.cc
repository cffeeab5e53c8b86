// UTF-8, widths, grapheme clusters and upper case from generated tables.
#include "console/unicode.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace cirrun::console {
namespace {

// Answers questions about single code points (upper case, column width, ambiguous width) by binary
// search in sorted tables, and finds where grapheme clusters begin. FindRange serves the range
// tables and returns null when no range holds the code point, so each caller supplies its own
// default. GraphemeBreaker takes the code points of a text in order, one per call, and carries
// what it needs from earlier ones in its own fields; the other functions keep no state.
enum class GraphemeBreak : uint8_t {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZWJ,
  kRegionalIndicator,
  kPrepend,
  kSpacingMark,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
};

struct CodePointRange {
  char32_t first;
  char32_t last;
};

struct WidthRange {
  char32_t first;
  char32_t last;
  int width;
};

struct BreakRange {
  char32_t first;
  char32_t last;
  GraphemeBreak value;
};

struct CaseMapping {
  char32_t from;
  char32_t to;
};

#include "console/unicode_tables.inc"

// The range of `ranges` (sorted, disjoint) that holds `code_point`, or null.
template <typename Range, size_t N>
const Range* FindRange(const Range (&ranges)[N], char32_t code_point) {
  // Finds the first range that does not end below the code point, which may still begin above it.
  // With ranges 10..20 and 30..40, a search for 25 lands on 30..40, and the check of `first` turns
  // that into null.
  const Range* range =
      std::lower_bound(std::begin(ranges), std::end(ranges), code_point,
                       [](const Range& candidate, char32_t value) {
                         return candidate.last < value;
                       });
  if (range != std::end(ranges) && range->first <= code_point) {
    return range;
  }
  return nullptr;
}

GraphemeBreak BreakProperty(char32_t code_point) {
  const BreakRange* range = FindRange(kBreakRanges, code_point);
  return range != nullptr ? range->value : GraphemeBreak::kOther;
}

bool IsExtendedPictographic(char32_t code_point) {
  return FindRange(kExtendedPictographic, code_point) != nullptr;
}

bool IsControlLike(GraphemeBreak value) {
  return value == GraphemeBreak::kCR || value == GraphemeBreak::kLF ||
         value == GraphemeBreak::kControl;
}

// Whether the extended grapheme-cluster rules keep `previous` and `next`
// together, leaving aside the regional-indicator and emoji-sequence rules
// that need more than the pair.
bool JoinedPair(GraphemeBreak previous, GraphemeBreak next) {
  using enum GraphemeBreak;
  if (previous == kCR && next == kLF) {
    return true;
  }
  // Has to follow the CR LF test, since both of those count as control-like, and precede the last
  // rule, which would otherwise attach a combining mark to a control character.
  if (IsControlLike(previous) || IsControlLike(next)) {
    return false;
  }
  // This and the next two tests keep the parts of a Hangul syllable together: leading consonant,
  // vowel, trailing consonant.
  if (previous == kL &&
      (next == kL || next == kV || next == kLV || next == kLVT)) {
    return true;
  }
  if ((previous == kLV || previous == kV) && (next == kV || next == kT)) {
    return true;
  }
  if ((previous == kLVT || previous == kT) && next == kT) {
    return true;
  }
  return next == kExtend || next == kZWJ || next == kSpacingMark ||
         previous == kPrepend;
}

}  // namespace

char32_t ToUpper(char32_t code_point) {
  // The table is sorted by `from`, and only an exact match counts; the search alone may stop at
  // the next larger entry.
  const auto* mapping =
      std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), code_point,
                       [](const CaseMapping& candidate, char32_t value) {
                         return candidate.from < value;
                       });
  if (mapping != std::end(kUpperCase) && mapping->from == code_point) {
    return mapping->to;
  }
  return code_point;
}

int CharWidth(char32_t code_point) {
  const WidthRange* range = FindRange(kWidthRanges, code_point);
  return range != nullptr ? range->width : 1;
}

bool IsEastAsianAmbiguous(char32_t code_point) {
  return FindRange(kEastAsianAmbiguous, code_point) != nullptr;
}

bool GraphemeBreaker::StartsCluster(char32_t code_point) {
  using enum GraphemeBreak;
  const GraphemeBreak next = BreakProperty(code_point);
  const bool pictographic = IsExtendedPictographic(code_point);
  const auto previous = static_cast<GraphemeBreak>(previous_);
  bool starts = true;
  if (started_) {
    if (JoinedPair(previous, next)) {
      starts = false;
    } else if (!IsControlLike(previous) && pictographic_joiner_ &&
               pictographic) {
      starts = false;
    } else if (previous == kRegionalIndicator && next == kRegionalIndicator &&
               odd_regional_run_) {
      starts = false;
    }
  }
  // Regional indicators pair up from the start of their run. For four in a row the flag goes true,
  // false, true, false, so the second and fourth join and the third starts a new cluster.
  odd_regional_run_ =
      next == kRegionalIndicator &&
      !(started_ && previous == kRegionalIndicator && odd_regional_run_);
  // Must be set before pictographic_run_ is updated: a joiner ends the run, so the old value is
  // the one that tells whether a pictograph, perhaps with extenders, came before it.
  pictographic_joiner_ = next == kZWJ && pictographic_run_;
  pictographic_run_ = pictographic || (next == kExtend && pictographic_run_);
  previous_ = static_cast<int>(next);
  started_ = true;
  return starts;
}

}  // namespace cirrun::console
