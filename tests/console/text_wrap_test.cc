/*
 * Checks how WrapCell() splits a cell into lines. The words of all its lines are laid out again
 * within a width limit, choosing the most even result rather than filling each line in turn.
 * Widths are in terminal columns, so the last test repeats one cell in both East Asian modes.
 */
#include "console/text_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::console {
namespace {

struct WrapCase {
  const char* name;
  std::string cell;
  std::vector<std::string> want;
};

TEST(WrapCellTest, ReflowsWithMinimumRaggedness) {
  // In "beats the greedy choice" the limit is 6, the width of "aaa bb". Filling greedily leaves 0,
  // 4 and 1 blanks, whose squares add up to 17; the wanted lines leave 3, 1 and 1, which gives 11.
  // Six words of 中文 take 6 * 4 + 5 = 29 columns, and a seventh would pass 30.
  const std::vector<WrapCase> cases = {
      {"empty cell", "", {""}},
      {"short line stays", "jr-1 ok", {"jr-1 ok"}},
      {"thirty columns stay on one line",
       "aaaaaaaaaa bbbbbbbbbb cccccccc",
       {"aaaaaaaaaa bbbbbbbbbb cccccccc"}},
      {"several lines re-flow within the widest", "a\nb c", {"a b", "c"}},
      {"beats the greedy choice",
       "aaa bb\ncc\nddddd",
       {"aaa", "bb cc", "ddddd"}},
      {"a tie goes to the shorter first line",
       "aa\nb cc\ndd",
       {"aa", "b cc", "dd"}},
      {"two blanks make an empty word", "ab\nc  d", {"ab c", " d"}},
      {"long text wraps at thirty",
       "one two three four five six seven eighty",
       {"one two three four five six", "seven eighty"}},
      {"a long word is never broken",
       std::string(35, 'x') + " y",
       {std::string(35, 'x'), "y"}},
      {"wide characters count two columns",
       "中文 中文 中文 中文 中文 中文 中文 中文",
       {"中文 中文 中文 中文 中文 中文", "中文 中文"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapCell(c.cell, /*east_asian=*/false), c.want);
  }
}

TEST(WrapCellTest, EastAsianModeWidensAmbiguousCharacters) {
  // Two words of eight ambiguous characters: 17 columns, or 33 in East Asian
  // mode, which is past the 30-column limit.
  const std::string cell = "αβγδεζηθ αβγδεζηθ";
  EXPECT_EQ(WrapCell(cell, /*east_asian=*/false),
            std::vector<std::string>({"αβγδεζηθ αβγδεζηθ"}));
  EXPECT_EQ(WrapCell(cell, /*east_asian=*/true),
            std::vector<std::string>({"αβγδεζηθ", "αβγδεζηθ"}));
}

}  // namespace
}  // namespace cirrun::console
