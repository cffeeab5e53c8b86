#include "emulator/local/run_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

TEST(LastOutputLineTest, FindsTheLastLineThatSaysSomething) {
  struct Case {
    const char* name;
    std::string output;
    std::string want;
  };
  const Case cases[] = {
      {"ends with a line break", "a\nTraceback\nValueError: x\n",
       "ValueError: x"},
      {"without a line break", "a\nlast", "last"},
      {"blank lines skipped", "error: boom\r\n\n  \n\t\n", "error: boom"},
      {"empty", "", ""},
      {"only blanks", "\n \n", ""},
      {"cut at the limit", std::string(300, 'x') + "\n", std::string(200, 'x')},
      // 199 ASCII bytes, then a two-byte character across the limit.
      {"cut before a split character",
       std::string(199, 'x') + "\xc3\xa9" + "tail\n", std::string(199, 'x')},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("out", c.output);
    EXPECT_EQ(LastOutputLine(dir.File("out")), c.want);
  }
  EXPECT_EQ(LastOutputLine(dir.File("missing")), "");
}

TEST(RunOutputTest, IndexesLinesAsTheyAreWritten) {
  testing::TempDir dir;
  const std::string path = dir.File("out");
  std::ofstream file(path, std::ios::binary);
  RunOutput output(path);
  auto page = [&](int64_t position, int64_t count) {
    std::string text;
    output.AppendLines({.position = position, .count = count}, text);
    return text;
  };

  output.Refresh(false);
  EXPECT_EQ(output.LineCount(), 0);

  file << "one\ntwo\nthr" << std::flush;
  output.Refresh(false);
  EXPECT_EQ(output.LineCount(), 2);
  EXPECT_EQ(page(0, 2), "one\ntwo");

  file << "ee\n\nfive" << std::flush;
  output.Refresh(false);
  EXPECT_EQ(output.LineCount(), 4);
  EXPECT_EQ(page(1, 3), "two\nthree\n");

  // The unfinished last line counts once its writer has ended.
  output.Refresh(true);
  EXPECT_EQ(output.LineCount(), 5);
  EXPECT_EQ(page(4, 1), "five");
  output.Refresh(true);
  EXPECT_EQ(output.LineCount(), 5);
}

}  // namespace
}  // namespace cirrun::emulator
