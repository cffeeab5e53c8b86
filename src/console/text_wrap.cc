// Minimum-raggedness wrapping of table cells.
#include "console/text_wrap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/split.h"
#include "console/display_width.h"

namespace cirrun::console {
namespace {

// Cells wider than this are wrapped.
constexpr int kWrapLimit = 30;

}  // namespace

std::vector<std::string> WrapCell(std::string_view cell, bool east_asian) {
  int widest_line = 0;
  std::string paragraph;
  const std::vector<std::string_view> cell_lines =
      SplitViewsAtEvery(cell, '\n');
  for (size_t i = 0; i < cell_lines.size(); ++i) {
    widest_line =
        std::max(widest_line, DisplayWidth(cell_lines[i], east_asian));
    if (i > 0) {
      paragraph += ' ';
    }
    paragraph += cell_lines[i];
  }

  const std::vector<std::string_view> words = SplitViewsAtEvery(paragraph, ' ');
  const size_t count = words.size();
  std::vector<int> word_width(count);
  int limit = std::min(kWrapLimit, widest_line);
  for (size_t i = 0; i < count; ++i) {
    word_width[i] = DisplayWidth(words[i], east_asian);
    limit = std::max(limit, word_width[i]);
  }

  // cost[i]: least total penalty for laying out words i.. ; next[i]: the first
  // word of the line after the one that starts at word i. Filled from the
  // back, so each line's choice sees the best layout of what follows it.
  std::vector<int64_t> cost(count + 1, 0);
  std::vector<size_t> next(count + 1, count);
  for (size_t i = count; i-- > 0;) {
    int64_t line_width = 0;
    size_t end = i;
    while (end < count) {
      line_width += (end > i ? 1 : 0) + word_width[end];
      if (line_width > limit) {
        break;
      }
      ++end;
    }
    if (end == count) {
      // The remaining words fit on one line: the last line costs nothing.
      cost[i] = 0;
      next[i] = count;
      continue;
    }
    cost[i] = std::numeric_limits<int64_t>::max();
    line_width = 0;
    // Shorter first lines are tried first; only a strictly better layout
    // replaces one found before, so ties keep the shorter line.
    for (size_t j = i + 1; j <= end; ++j) {
      line_width += (j - 1 > i ? 1 : 0) + word_width[j - 1];
      const int64_t slack = limit - line_width;
      const int64_t total = slack * slack + cost[j];
      if (total < cost[i]) {
        cost[i] = total;
        next[i] = j;
      }
    }
  }

  std::vector<std::string> lines;
  for (size_t i = 0; i < count; i = next[i]) {
    std::string line;
    for (size_t k = i; k < next[i]; ++k) {
      if (k > i) {
        line += ' ';
      }
      line += words[k];
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace cirrun::console
