/*
 * Checks the exact text of a two-column table in borderless and boxed styles, trailing blanks
 * included. Table() fills a PropertyTable from label and value pairs, Renders compares Render()
 * with the wanted text case by case, and the last test holds Print() to what Render() returns.
 * Column widths depend on RUNEWIDTH_EASTASIAN, so the variable is settled before a table is built.
 */
#include "console/property_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/output.h"
#include "support/env_guard.h"

namespace cirrun::console {
namespace {

using cirrun::testing::EnvGuard;

std::string Blanks(size_t n) { return std::string(n, ' '); }
std::string Dashes(size_t n) { return std::string(n, '-'); }

using Rows = std::vector<std::pair<std::string, std::string>>;

// Appends the rows in the order given and sets no header, so the table shows 属性 and 值 unless the
// caller calls SetHeader() before rendering.
PropertyTable Table(TableStyle style, const Rows& rows) {
  PropertyTable table(style);
  for (const auto& [label, value] : rows) {
    table.AppendRow(label, value);
  }
  return table;
}

// Tables rendered with East Asian mode off unless a case turns it on.
class PropertyTableTest : public ::testing::Test {
 protected:
  EnvGuard east_asian_{"RUNEWIDTH_EASTASIAN", std::nullopt};
};

TEST_F(PropertyTableTest, Renders) {
  const std::string url = "https://ws.cirrun.test/jobs/jr-012345678";
  // The boxed URL case draws 42 dashes: these 40 columns plus one blank on each side. A URL of
  // another length would make that expected text wrong.
  ASSERT_EQ(url.size(), 40u);
  const Rows example = {{"作业ID", "jr-1"}, {"WorkSpace", "ws-9"}};
  struct Case {
    const char* name;
    TableStyle style;
    Rows rows;
    std::string want;
    bool east_asian = false;
    std::optional<std::pair<std::string, std::string>> header;
  };
  // Widths are counted in columns, not bytes: 作业ID takes 2 * 2 + 2 = 6 and is padded with 3 blanks
  // to the 9 of WorkSpace. When a centred header leaves an odd number of blanks, the extra one
  // goes to the right: 属性 in 9 columns has 2 before it and 3 after.
  const std::vector<Case> cases = {
      {"borderless example", TableStyle::kBorderless, example,
       "    属性    |  值   \n"
       "------------+-------\n"
       "  作业ID    | jr-1  \n"
       "  WorkSpace | ws-9  \n"},
      {"boxed example", TableStyle::kBoxed, example,
       "+-----------+------+\n"
       "|   属性    |  值  |\n"
       "+-----------+------+\n"
       "| 作业ID    | jr-1 |\n"
       "| WorkSpace | ws-9 |\n"
       "+-----------+------+\n"},
      // 2 + 6 * 2 = 14 columns: the header is centred with five blanks on
      // each side.
      {"wide label",
       TableStyle::kBorderless,
       {{"ID作业运行标识", "x"}},
       "  " + Blanks(5) + "属性" + Blanks(5) + " | 值  \n" + Dashes(17) + "+" +
           Dashes(5) + "\n" + "  ID作业运行标识 | x   \n"},
      // Widest wrapped line: "one two three four five six", 27 columns; the
      // header 值 takes 2, so 12 blanks before it and 13 after.
      {"long value wraps and the row grows",
       TableStyle::kBorderless,
       {{"参数", "one two three four five six seven eighty"}},
       "  属性 | " + Blanks(12) + "值" + Blanks(13) + "  \n" + Dashes(7) + "+" +
           Dashes(30) + "\n" + "  参数 | one two three four five six  \n" +
           "       | seven eighty" + Blanks(15) + "  \n"},
      {"long word widens its column",
       TableStyle::kBoxed,
       {{"链接", url}},
       "+------+" + Dashes(42) + "+\n" + "| 属性 | " + Blanks(19) + "值" +
           Blanks(19) + " |\n" + "+------+" + Dashes(42) + "+\n" + "| 链接 | " +
           url + " |\n" + "+------+" + Dashes(42) + "+\n"},
      {"multi-line cells reflow and fill the other cell",
       TableStyle::kBoxed,
       {{"a\nb c", "v"}},
       "+------+----+\n"
       "| 属性 | 值 |\n"
       "+------+----+\n"
       "| a b  | v  |\n"
       "| c    |    |\n"
       "+------+----+\n"},
      {"ambiguous characters narrow",
       TableStyle::kBorderless,
       {{"±", "αβγ"}},
       "  属性 | 值   \n"
       "-------+------\n"
       "  ±    | αβγ  \n"},
      {"East Asian mode widens ambiguous characters",
       TableStyle::kBorderless,
       {{"±", "αβγ"}},
       "  属性 |   值    \n"
       "-------+---------\n"
       "  ±   | αβγ  \n",
       true},
      {"escape sequences take no columns",
       TableStyle::kBorderless,
       {{"state", "\x1b[32mok\x1b[0m"}},
       "  属性  | 值  \n"
       "--------+-----\n"
       "  state | \x1b[32mok\x1b[0m  \n"},
      {"header texts are shown as titles",
       TableStyle::kBoxed,
       {{"jr-1", "Running"}},
       "+--------+---------+\n"
       "| JOB ID |  STATE  |\n"
       "+--------+---------+\n"
       "| jr-1   | Running |\n"
       "+--------+---------+\n",
       false,
       std::pair<std::string, std::string>{" job_id ", "state"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass of the loop and is set before the table exists, so both building and
    // rendering see the mode. With it on, αβγ takes 6 columns instead of 3 and ± takes 2.
    const EnvGuard east_asian(
        "RUNEWIDTH_EASTASIAN",
        c.east_asian ? std::optional<std::string>("1") : std::nullopt);
    PropertyTable table = Table(c.style, c.rows);
    if (c.header) {
      // The texts are reshaped for display: " job_id " loses its outer blanks, its underscore
      // becomes a blank and its letters become capitals, giving "JOB ID".
      table.SetHeader(c.header->first, c.header->second);
    }
    EXPECT_EQ(table.Render(), c.want);
  }
}

TEST_F(PropertyTableTest, PrintWritesTheRenderedTable) {
  const PropertyTable table =
      Table(TableStyle::kBoxed, {{"作业ID", "jr-1"}, {"WorkSpace", "ws-9"}});
  // Must exist before Print() runs, or the table would not be caught in its text.
  ScopedOutputCapture capture;
  table.Print();
  EXPECT_EQ(capture.Text(), table.Render());
}

}  // namespace
}  // namespace cirrun::console
