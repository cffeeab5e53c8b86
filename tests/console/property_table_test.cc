#include "console/property_table.h"

#include <gtest/gtest.h>

#include <string>

#include "console/env_guard.h"
#include "console/output.h"

namespace cirrun::console {
namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }
std::string Dashes(size_t n) { return std::string(n, '-'); }

// Tables rendered with East Asian mode off unless a test turns it on.
class PropertyTableTest : public ::testing::Test {
 protected:
  PropertyTableTest() { env_.Set("RUNEWIDTH_EASTASIAN", std::nullopt); }

  static PropertyTable Example(TableStyle style) {
    PropertyTable table(style);
    table.AppendRow("作业ID", "jr-1");
    table.AppendRow("WorkSpace", "ws-9");
    return table;
  }

  EnvGuard env_;
};

TEST_F(PropertyTableTest, BorderlessExample) {
  EXPECT_EQ(Example(TableStyle::kBorderless).Render(),
            "    属性    |  值   \n"
            "------------+-------\n"
            "  作业ID    | jr-1  \n"
            "  WorkSpace | ws-9  \n");
}

TEST_F(PropertyTableTest, BoxedExample) {
  EXPECT_EQ(Example(TableStyle::kBoxed).Render(),
            "+-----------+------+\n"
            "|   属性    |  值  |\n"
            "+-----------+------+\n"
            "| 作业ID    | jr-1 |\n"
            "| WorkSpace | ws-9 |\n"
            "+-----------+------+\n");
}

TEST_F(PropertyTableTest, PrintWritesTheRenderedTable) {
  const PropertyTable table = Example(TableStyle::kBoxed);
  ScopedOutputCapture capture;
  table.Print();
  EXPECT_EQ(capture.Text(), table.Render());
}

TEST_F(PropertyTableTest, WideLabelCentresHeaderWithFiveBlanksEachSide) {
  PropertyTable table(TableStyle::kBorderless);
  table.AppendRow("ID作业运行标识", "x");  // 2 + 6 * 2 = 14 columns
  EXPECT_EQ(table.Render(), "  " + Blanks(5) + "属性" + Blanks(5) +
                                " | 值  \n" + Dashes(17) + "+" + Dashes(5) +
                                "\n" + "  ID作业运行标识 | x   \n");
}

TEST_F(PropertyTableTest, LongValueWrapsAndRowGrows) {
  PropertyTable table(TableStyle::kBorderless);
  table.AppendRow("参数", "one two three four five six seven eighty");
  // Widest wrapped line: "one two three four five six", 27 columns; the
  // header 值 takes 2, so 12 blanks before it and 13 after.
  EXPECT_EQ(table.Render(), "  属性 | " + Blanks(12) + "值" + Blanks(13) +
                                "  \n" + Dashes(7) + "+" + Dashes(30) + "\n" +
                                "  参数 | one two three four five six  \n" +
                                "       | seven eighty" + Blanks(15) + "  \n");
}

TEST_F(PropertyTableTest, LongWordWidensItsColumn) {
  const std::string url = "https://ws.cirrun.test/jobs/jr-012345678";
  ASSERT_EQ(url.size(), 40u);
  PropertyTable table(TableStyle::kBoxed);
  table.AppendRow("链接", url);
  EXPECT_EQ(table.Render(), "+------+" + Dashes(42) + "+\n" + "| 属性 | " +
                                Blanks(19) + "值" + Blanks(19) + " |\n" +
                                "+------+" + Dashes(42) + "+\n" + "| 链接 | " +
                                url + " |\n" + "+------+" + Dashes(42) + "+\n");
}

TEST_F(PropertyTableTest, MultiLineCellsReflowAndFillTheOtherCell) {
  PropertyTable table(TableStyle::kBoxed);
  table.AppendRow("a\nb c", "v");
  EXPECT_EQ(table.Render(),
            "+------+----+\n"
            "| 属性 | 值 |\n"
            "+------+----+\n"
            "| a b  | v  |\n"
            "| c    |    |\n"
            "+------+----+\n");
}

TEST_F(PropertyTableTest, EastAsianModeWidensAmbiguousCharacters) {
  PropertyTable table(TableStyle::kBorderless);
  table.AppendRow("±", "αβγ");
  EXPECT_EQ(table.Render(),
            "  属性 | 值   \n"
            "-------+------\n"
            "  ±    | αβγ  \n");
  env_.Set("RUNEWIDTH_EASTASIAN", "1");
  EXPECT_EQ(table.Render(),
            "  属性 |   值    \n"
            "-------+---------\n"
            "  ±   | αβγ  \n");
}

TEST_F(PropertyTableTest, EscapeSequencesTakeNoColumns) {
  PropertyTable table(TableStyle::kBorderless);
  table.AppendRow("state", "\x1b[32mok\x1b[0m");
  EXPECT_EQ(table.Render(),
            "  属性  | 值  \n"
            "--------+-----\n"
            "  state | \x1b[32mok\x1b[0m  \n");
}

TEST_F(PropertyTableTest, HeaderTextsAreShownAsTitles) {
  PropertyTable table(TableStyle::kBoxed);
  table.SetHeader(" job_id ", "state");
  table.AppendRow("jr-1", "Running");
  EXPECT_EQ(table.Render(),
            "+--------+---------+\n"
            "| JOB ID |  STATE  |\n"
            "+--------+---------+\n"
            "| jr-1   | Running |\n"
            "+--------+---------+\n");
}

}  // namespace
}  // namespace cirrun::console
