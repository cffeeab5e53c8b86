/*
 * Checks how control characters in text from the service are shown: escaped as \xNN when the
 * escaping flag is on, and left byte for byte when it is off. The first test feeds the conversion
 * functions directly; the second goes through the tab table, the property table and the service
 * line, whose columns must be sized by the escaped text. The flag is shared by the process, so the
 * fixture saves and restores it.
 */
#include "console/service_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/message.h"
#include "console/output.h"
#include "console/property_table.h"
#include "console/tab_table.h"

namespace cirrun::console {
namespace {

// Leaves the terminal decision as the test found it.
class ServiceTextTest : public ::testing::Test {
 protected:
  ~ServiceTextTest() override { SetServiceTextEscaped(saved_); }

 private:
  // Initialised while the fixture is constructed, before the test body changes the flag.
  bool saved_ = ServiceTextEscaped();
};

struct ShownCase {
  const char* name;
  std::string text;
  std::string on_terminal;
};

TEST_F(ServiceTextTest, TerminalShowsControlsEscapedPipeGetsEveryByte) {
  // A hex escape takes in as many hex digits as follow it, so literals such as "\x9b" "1m" are
  // split in two. The case with a NUL passes its length, 6, because the string would otherwise end
  // at that byte.
  const std::vector<ShownCase> cases = {
      {"plain text and CJK stay", "job 作业 ok", "job 作业 ok"},
      {"tab and line break stay", "a\tb\nc", "a\tb\nc"},
      {"escape sequence", "\x1b[2J\x1b]0;title\x07",
       "\\x1b[2J\\x1b]0;title\\x07"},
      {"carriage return, NUL, DEL", std::string("a\rb\0c\x7f", 6),
       "a\\x0db\\x00c\\x7f"},
      {"C1 as UTF-8 by its own value",
       "\xc2\x80 \xc2\x9b"
       "31m \xc2\x9f",
       "\\x80 \\x9b31m \\x9f"},
      {"U+00A0 and later stay", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
      {"C1 as stray bytes",
       "a\x9b"
       "1m\x80\x9f",
       "a\\x9b1m\\x80\\x9f"},
      {"continuation bytes inside a character stay", "\xc4\x9b\xe2\x80\x9c",
       "\xc4\x9b\xe2\x80\x9c"},
      {"malformed bytes above C1 stay", "\xff\xa0\xc2", "\xff\xa0\xc2"},
      {"a lead byte cut short before a control", "\xc2\x1b", "\xc2\\x1b"},
      {"empty", "", ""},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetServiceTextEscaped(true);
    EXPECT_EQ(ShownServiceText(c.text), c.on_terminal);
    std::string framed = "kept\x1b" + c.text;
    // Offset 5 is the length of "kept" plus one escape byte. That byte lies before the offset and
    // must stay raw, while what follows is converted in place.
    ShowServiceTextFrom(framed, 5);
    EXPECT_EQ(framed, "kept\x1b" + c.on_terminal);
    SetServiceTextEscaped(false);
    EXPECT_EQ(ShownServiceText(c.text), c.text);
  }
}

TEST_F(ServiceTextTest, TablesAndLinesMeasureAndShowTheEscapedText) {
  SetServiceTextEscaped(true);
  SetColorEnabled(false);
  ScopedOutputCapture capture;
  constexpr std::array<TabColumn, 2> kColumns = {{{"ID", "--"}, {"N", "-"}}};
  PrintTabTable(kColumns, 1,
                [](size_t, const auto& cells) { cells("\x1b[2J", 7); });
  PropertyTable table(TableStyle::kBorderless);
  table.AppendRow("状态", "\x1b[8m");
  table.Print();
  PrintServiceLine("result: ",
                   "\x9b"
                   "0m");
  // The escape byte grows to four characters, so \x1b[2J is measured as 7 and its column is 8 wide
  // with the closing blank. The property table's value column is also 7 wide, giving a rule of 1 +
  // 7 + 2 = 10 dashes.
  EXPECT_EQ(capture.Text(),
            "ID      |N |\n"
            "--      |- |\n"
            "\\x1b[2J |7 |\n"
            "  属性 |   值     \n"
            "-------+----------\n"
            "  状态 | \\x1b[8m  \n"
            "result:  \\x9b0m\n");
}

}  // namespace
}  // namespace cirrun::console
