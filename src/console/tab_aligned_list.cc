// Alignment of tab-terminated cells into "|"-separated columns.
#include "console/tab_aligned_list.h"

#include <algorithm>
#include <vector>

#include "console/unicode.h"

namespace cirrun::console {
namespace {

// Width of a cell for alignment: its number of code points, each byte that
// starts no valid character counting as one. Wide characters count 1 too.
size_t CodePointCount(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) {
    return text.size();  // the common case, without decoding
  }
  size_t count = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(text.substr(pos), code_point);
    pos += length > 0 ? length : 1;
    ++count;
  }
  return count;
}

// Calls `cell(index, text)` for each tab-terminated cell of each line, then
// `line_end(rest, ends_with_break)` with the text after the line's last tab.
// The lines are walked again rather than held, so that a long list costs no
// more than its text.
template <class Cell, class LineEnd>
void ForEachLine(std::string_view text, Cell&& cell, LineEnd&& line_end) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    const bool ends_with_break = end != std::string_view::npos;
    std::string_view content = text.substr(0, end);
    text.remove_prefix(ends_with_break ? end + 1 : text.size());
    size_t index = 0;
    for (size_t tab = content.find('\t'); tab != std::string_view::npos;
         tab = content.find('\t')) {
      cell(index++, content.substr(0, tab));
      content.remove_prefix(tab + 1);
    }
    line_end(index, content, ends_with_break);
  }
}

}  // namespace

void TabAligner::Measure(std::string_view lines) {
  ForEachLine(
      lines,
      [&](size_t i, std::string_view cell) {
        if (column_width_.size() <= i) {
          column_width_.resize(i + 1, 0);
        }
        column_width_[i] = std::max(column_width_[i], CodePointCount(cell) + 1);
      },
      [](size_t, std::string_view, bool) {});
}

void TabAligner::Align(std::string_view lines, std::string& out) const {
  ForEachLine(
      lines,
      [&](size_t i, std::string_view cell) {
        if (i > 0) {
          out += '|';
        }
        out += cell;
        out.append(column_width_[i] - CodePointCount(cell), ' ');
      },
      [&](size_t cells, std::string_view rest, bool ends_with_break) {
        // The text after the last tab (normally the empty last cell) is not
        // part of any column and is written as it is.
        if (cells > 0) {
          out += '|';
        }
        out += rest;
        if (ends_with_break) {
          out += '\n';
        }
      });
}

}  // namespace cirrun::console
