/*
 * Checks the table that PrintTabTable() writes: a header, an underline row, then the rows a
 * callback supplies by index. Printed() captures the output and numbers the rows from 1. One test
 * covers how numbers, text and booleans are shown, the other that the last row still sets the
 * widths of rows far above it.
 */
#include "console/tab_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/output.h"

namespace cirrun::console {
namespace {

constexpr std::array<TabColumn, 3> kColumns = {{
    {"ID", "--"},
    {"Name", "------"},
    {"On", "-"},
}};

struct Row {
  std::string name;
  bool on = false;
};

std::string Printed(const std::vector<Row>& rows) {
  ScopedOutputCapture capture;
  // The callback hands over one value per entry of kColumns, in that order.
  PrintTabTable(kColumns, rows.size(), [&](size_t i, const auto& cells) {
    cells(i + 1, rows[i].name, rows[i].on);
  });
  return capture.Text();
}

TEST(TabTableTest, HeaderUnderlineAndRowsInTheirValueForms) {
  EXPECT_EQ(Printed({{"ab", true}, {"名字", false}}),
            "ID |Name   |On    |\n"
            "-- |------ |-     |\n"
            "1  |ab     |true  |\n"
            "2  |名字     |false |\n");
  EXPECT_EQ(Printed({}),
            "ID |Name   |On |\n"
            "-- |------ |-  |\n");
}

TEST(TabTableTest, LastRowWidensColumnsOfRowsWrittenBefore) {
  // Far more than one piece of output, the widest cells on the last row.
  const size_t count = 4 * kTabTablePiece / 16;
  std::vector<Row> rows(count, Row{"ab"});
  rows.back().name = "宽字符的名字很长";
  std::string want =
      "ID    |Name     |On    |\n"
      "--    |------   |-     |\n";
  for (size_t i = 0; i < count; ++i) {
    std::string id = std::to_string(i + 1);
    // Five digits and the closing blank make 6, so count must stay between 10000 and 99999; a much
    // different kTabTablePiece would break the expected text.
    id.resize(6, ' ');
    want += id + (i + 1 < count ? "|ab       " : "|宽字符的名字很长 ") +
            "|false |\n";
  }
  EXPECT_EQ(Printed(rows), want);
}

}  // namespace
}  // namespace cirrun::console
