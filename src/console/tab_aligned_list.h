// The tab-aligned list: lines of tab-terminated cells aligned into columns
// separated by "|".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cirrun::console {

/// Aligns lines of cells, each cell ended by a tab and each line by "\n":
/// every column as wide as its widest cell in code points plus one blank,
/// "|" between cells and before the empty last cell. The text may come in
/// pieces of whole lines (only the last may lack its line break), so that
/// a long list is aligned without being held: first every piece through
/// Measure, then every piece again, in the same order, through Align.
class TabAligner {
 public:
  /// Widens the columns to fit the cells of `lines`.
  void Measure(std::string_view lines);
  /// Appends `lines` aligned to `out`, by the widths of every line measured.
  void Align(std::string_view lines, std::string& out) const;

 private:
  // Column i spans every line that has an i-th tab-terminated cell; a line
  // with fewer cells simply has fewer columns.
  std::vector<size_t> column_width_;
};

}  // namespace cirrun::console
