// Alignment of tab-terminated cells into "|"-separated columns.
#include "console/tab_aligned_list.h"

#include <algorithm>
#include <vector>

#include "console/unicode.h"

namespace cirrun::console {
namespace {

// One line split at its tabs: the tab-terminated cells, then the text after
// the last tab (empty on a well-formed list line).
struct ListLine {
  std::vector<std::string_view> cells;
  std::string_view rest;
  bool ends_with_break = false;
};

// Width of a cell for alignment: its number of code points, each byte that
// starts no valid character counting as one. Wide characters count 1 too.
size_t CodePointCount(std::string_view text) {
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

std::vector<ListLine> SplitLines(std::string_view text) {
  std::vector<ListLine> lines;
  while (!text.empty()) {
    ListLine line;
    size_t end = text.find('\n');
    line.ends_with_break = end != std::string_view::npos;
    std::string_view content = text.substr(0, end);
    text.remove_prefix(line.ends_with_break ? end + 1 : text.size());
    for (size_t tab = content.find('\t'); tab != std::string_view::npos;
         tab = content.find('\t')) {
      line.cells.push_back(content.substr(0, tab));
      content.remove_prefix(tab + 1);
    }
    line.rest = content;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string AlignTabbed(std::string_view text) {
  const std::vector<ListLine> lines = SplitLines(text);

  // Column i spans every line that has an i-th tab-terminated cell; a line
  // with fewer cells simply has fewer columns.
  std::vector<size_t> column_width;
  for (const ListLine& line : lines) {
    if (column_width.size() < line.cells.size()) {
      column_width.resize(line.cells.size(), 0);
    }
    for (size_t i = 0; i < line.cells.size(); ++i) {
      column_width[i] =
          std::max(column_width[i], CodePointCount(line.cells[i]) + 1);
    }
  }

  std::string out;
  out.reserve(text.size() * 2);
  for (const ListLine& line : lines) {
    for (size_t i = 0; i < line.cells.size(); ++i) {
      if (i > 0) {
        out += '|';
      }
      out += line.cells[i];
      out.append(column_width[i] - CodePointCount(line.cells[i]), ' ');
    }
    // The text after the last tab (normally the empty last cell) is not part
    // of any column and is written as it is.
    if (!line.cells.empty()) {
      out += '|';
    }
    out += line.rest;
    if (line.ends_with_break) {
      out += '\n';
    }
  }
  return out;
}

}  // namespace cirrun::console
