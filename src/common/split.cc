// Splitting texts at a separator.
#include "common/split.h"

namespace cirrun {

// Cuts text in one pass into views, which the owning variant then copies, so both split alike.
std::vector<std::string_view> SplitViewsAtEvery(std::string_view text,
                                                char separator) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t found = text.find(separator, start);
    // Without a further separator, `found - start` exceeds what remains and substr clamps it; "a,"
    // thus ends with an empty piece.
    pieces.push_back(text.substr(start, found - start));
    if (found == std::string_view::npos) {
      return pieces;
    }
    start = found + 1;
  }
}

std::vector<std::string> SplitAtEvery(std::string_view text, char separator) {
  const std::vector<std::string_view> views =
      SplitViewsAtEvery(text, separator);
  return {views.begin(), views.end()};
}

}  // namespace cirrun
