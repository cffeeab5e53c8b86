#include "emulator/local/line_index.h"

#include <gtest/gtest.h>

#include <string>

namespace cirrun::emulator {
namespace {

TEST(LineIndexTest, RecordsEveryThousandthLineTheLineAfterALongOneAndEachMiB) {
  LineIndex index;
  // 2,500 empty lines: starts at lines 1,000 and 2,000 only.
  index.Add(std::string(2'500, '\n'));
  EXPECT_EQ(index.LineCount(), 2'500);
  EXPECT_EQ(index.StartBefore(2'499).line, 2'000);
  EXPECT_EQ(index.StartBefore(2'499).offset, 2'000);
  EXPECT_EQ(index.StartBefore(999).line, 0);
  EXPECT_FALSE(index.RecordedStart(1'500).has_value());

  // A long line, in two pieces: the line after it is recorded.
  index.Add(std::string(kMaxPageLineBytes, 'x'));
  index.Add("x\nshort\n");
  const int64_t after_long = 2'500 + 1 + kMaxPageLineBytes + 1;
  EXPECT_EQ(index.RecordedStart(2'501), after_long);
  EXPECT_FALSE(index.RecordedStart(2'502).has_value());

  // Lines that are not long but fill a MiB: a start past it.
  const std::string line(kMaxPageLineBytes - 1, 'y');
  for (int i = 0; i < 40; ++i) {
    index.Add(line + "\n");
  }
  const LineStart start = index.StartBefore(2'542);
  EXPECT_GT(start.line, 2'502);
  EXPECT_LT(start.line, 2'542);
  EXPECT_EQ(index.LineCount(), 2'542);
  EXPECT_EQ(index.CountedEnd(), after_long + 6 + 40 * kMaxPageLineBytes - 1);

  // An unfinished line counts once the text ends.
  index.Add("tail");
  EXPECT_EQ(index.LineCount(), 2'542);
  index.Finish();
  EXPECT_EQ(index.LineCount(), 2'543);
  EXPECT_EQ(index.CountedEnd(), after_long + 6 + 40 * kMaxPageLineBytes + 4);
}

}  // namespace
}  // namespace cirrun::emulator
