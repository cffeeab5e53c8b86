#include "console/tab_aligned_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::console {
namespace {

struct ListCase {
  const char* name;
  std::string input;
  std::string want;
};

TEST(TabAlignedListTest, AlignsColumns) {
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
    EXPECT_EQ(AlignTabbed(c.input), c.want);
  }
}

}  // namespace
}  // namespace cirrun::console
