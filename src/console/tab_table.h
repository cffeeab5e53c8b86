// A tab-aligned table: named columns with their underlines, then rows, as
// every list of the client shows them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/render.h"
#include "console/tab_aligned_list.h"

namespace cirrun::console {

/// One column: its header and the rule below it. The rule's length is the
/// list's own; it need not match the header.
struct TabColumn {
  std::string_view header;
  std::string_view underline;
};

/// The header line, the underline line and one line per row, aligned into
/// columns separated by "|" once all rows are in. Every cell is followed by
/// a tab, so each line ends with an empty last cell.
template <size_t N>
class TabTable {
 public:
  explicit TabTable(const std::array<TabColumn, N>& columns) {
    for (const TabColumn& column : columns) {
      AppendCell(column.header);
    }
    text_ += '\n';
    for (const TabColumn& column : columns) {
      AppendCell(column.underline);
    }
    text_ += '\n';
  }

  /// Appends a row of exactly one value per column, each in its "%v" form
  /// (texts as they are, integers in decimal, booleans true or false).
  template <class... Cells>
  void AppendRow(const Cells&... cells) {
    static_assert(sizeof...(Cells) == N, "one cell per column");
    (AppendCell(cells), ...);
    text_ += '\n';
  }

  /// The aligned table; every line ends with a line break.
  std::string Render() const { return AlignTabbed(text_); }

 private:
  template <class T>
  void AppendCell(const T& value) {
    AppendValue(text_, value);
    text_ += '\t';
  }

  std::string text_;
};

}  // namespace cirrun::console
