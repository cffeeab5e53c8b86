// A tab-aligned table: named columns with their underlines, then rows, as
// every list of the client shows them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/render.h"
#include "console/output.h"
#include "console/service_text.h"
#include "console/tab_aligned_list.h"

namespace cirrun::console {

/// One column: its header and the rule below it. The rule's length is the
/// list's own; it need not match the header.
struct TabColumn {
  std::string_view header;
  std::string_view underline;
};

/// Output is written in pieces of about this many bytes: a long list is
/// never held whole, aligned or not.
inline constexpr size_t kTabTablePiece = 64 * 1024;

namespace tab_table_detail {

// Puts each line of the table in turn into `line` (the header line, the
// underline line, then one line per row, each cell followed by a tab and the
// line by "\n") and calls `take()` after each.
template <size_t N, class Row, class Take>
void ForEachTableLine(const std::array<TabColumn, N>& columns, size_t rows,
                      const Row& row, std::string& line, const Take& take) {
  line.clear();
  for (const TabColumn& column : columns) {
    line += column.header;
    line += '\t';
  }
  line += '\n';
  take();
  line.clear();
  for (const TabColumn& column : columns) {
    line += column.underline;
    line += '\t';
  }
  line += '\n';
  take();
  size_t cell_start = 0;
  const auto cells = [&line, &cell_start](const auto&... values) {
    static_assert(sizeof...(values) == N, "one cell per column");
    // Cells come from the service; the columns are measured on what is
    // shown.
    ((cell_start = line.size(), AppendValue(line, values),
      ShowServiceTextFrom(line, cell_start), line += '\t'),
     ...);
  };
  for (size_t i = 0; i < rows; ++i) {
    line.clear();
    row(i, cells);
    line += '\n';
    take();
  }
}

}  // namespace tab_table_detail

/// Writes the table to standard output: the header line, the underline line
/// and one line per row, aligned into columns separated by "|". Every cell
/// is followed by a "|", so each line ends with an empty last cell.
/// `row(i, cells)` gives row i (from 0 to `rows` - 1) by calling
/// `cells(values...)` once with one value per column, each shown in its "%v"
/// form (texts as they are, integers in decimal, booleans true or false)
/// and as service text (ShownServiceText).
/// Each row is asked for twice, to measure the columns and then to write it,
/// so the rows are read where they are rather than copied into the table.
template <size_t N, class Row>
void PrintTabTable(const std::array<TabColumn, N>& columns, size_t rows,
                   const Row& row) {
  TabAligner aligner;
  std::string line;
  tab_table_detail::ForEachTableLine(columns, rows, row, line,
                                     [&] { aligner.Measure(line); });
  std::string piece;
  piece.reserve(2 * kTabTablePiece);
  tab_table_detail::ForEachTableLine(columns, rows, row, line, [&] {
    aligner.Align(line, piece);
    if (piece.size() >= kTabTablePiece) {
      Write(piece);
      piece.clear();
    }
  });
  Write(piece);
}

}  // namespace cirrun::console
