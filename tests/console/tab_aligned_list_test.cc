/*
 * Checks the alignment of tab-terminated cells into columns closed by " |". A TabAligner works in
 * two passes: Measure() has to see all the text before Align() writes it, since a late line can
 * widen a column for the lines above. Two helpers run the same input as one piece and as one piece
 * per line, and both must give the same result.
 */
#include "console/tab_aligned_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cirrun::console {
namespace {

std::string AlignWhole(std::string_view text) {
  TabAligner aligner;
  aligner.Measure(text);
  std::string out;
  aligner.Align(text, out);
  return out;
}

// The same text given one line per piece, each measured, then each aligned.
std::string AlignLineByLine(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A piece keeps its line break, and a last line without one becomes a piece of its own. The
    // pieces therefore add up to the whole input, and empty input gives no piece.
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  TabAligner aligner;
  // The measuring loop has to finish before the first Align(); merging the two loops would pad
  // early lines to widths not yet final.
  for (std::string_view line : lines) {
    aligner.Measure(line);
  }
  std::string out;
  for (std::string_view line : lines) {
    aligner.Align(line, out);
  }
  return out;
}

struct ListCase {
  const char* name;
  std::string input;
  std::string want;
};

TEST(TabAlignedListTest, AlignsColumns) {
  // A column is as wide as its longest cell plus one blank, counted in characters: 五个汉字名 counts 5,
  // so Name is padded to 6. An invalid byte also counts one, so \xff\xfe beside abc gets 2 blanks.
  const std::vector<ListCase> cases = {
      {"three lines", "ID\tName\t\n--\t----\t\n1\tab\t\n",
       "ID |Name |\n"
       "-- |---- |\n"
       "1  |ab   |\n"},
      {"header and rule only", "JobRunId\tState\t\n--------\t-----\t\n",
       "JobRunId |State |\n"
       "-------- |----- |\n"},
      {"chinese characters count one each",
       "ID\tName\tState\t\n1\t五个汉字名\tok\t\n22\tab\tok\t\n",
       "ID |Name  |State |\n"
       "1  |五个汉字名 |ok    |\n"
       "22 |ab    |ok    |\n"},
      {"a tab inside a value shifts the rest of its line",
       "ID\tName\t\n1\ta\tb\t\n",
       "ID |Name |\n"
       "1  |a    |b |\n"},
      {"a line break inside a value splits its line",
       "ID\tName\tState\t\n1\tfirst\nsecond\tok\t\n",
       "ID     |Name |State |\n"
       "1      |first\n"
       "second |ok   |\n"},
      {"invalid bytes count one each", "\xff\xfe\tx\t\nabc\ty\t\n",
       "\xff\xfe  |x |\n"
       "abc |y |\n"},
      {"empty cells keep their column", "\tB\t\nlong\t\t\n",
       "     |B |\n"
       "long |  |\n"},
      {"no final line break", "a\tb\t", "a |b |"},
      {"empty", "", ""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AlignWhole(c.input), c.want);
    // A later line widens the columns of the lines before it, whatever
    // piece they came in.
    EXPECT_EQ(AlignLineByLine(c.input), c.want);
  }
}

}  // namespace
}  // namespace cirrun::console
