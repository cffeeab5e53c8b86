// The status line: what it takes of a terminal's width, the bytes that draw
// and erase it, and that other text on its stream never lands inside it.
#include "console/status_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/known_secrets.h"
#include "common/write_all.h"
#include "console/error_line.h"
#include "console/output.h"
#include "console/stdout_redirect.h"

namespace cirrun::console {
namespace {

TEST(StatusLineTest, FitToColumnsCutsAtTheLastWholeCharacter) {
  struct Case {
    std::string text;
    int columns;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"abcdef", 10, "abcdef"},
      {"abcdef", 6, "abcdef"},
      {"abcdef", 4, "abcd"},
      {"作业运行", 5, "作业"},  // a wide character never half shown
      {"作业运行", 4, "作业"},
      {"ae\u0301b", 2, "ae\u0301"},  // the mark stays with its letter
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
    EXPECT_EQ(FitToColumns(c.text, c.columns, false), c.want);
  }
}

// A line on a terminal `columns` wide, whose bytes go to `out`.
StatusLine LineInto(std::string& out, Stream stream, int columns = 80) {
  return StatusLine(
      stream, [&out](std::string_view bytes) { out.append(bytes); },
      [columns] { return columns; });
}

TEST(StatusLineTest, RedrawsInPlaceAndErasesWhenItGoes) {
  std::string out;
  {
    StatusLine line = LineInto(out, Stream::kStderr);
    line.Show("waiting 1s");
    line.Show("wait 2s");
    EXPECT_EQ(out, "\rwaiting 1s\r          \rwait 2s");
    out.clear();
  }
  EXPECT_EQ(out, "\r       \r");
}

TEST(StatusLineTest, KeepsOneColumnFreeSoThatTheTerminalNeverWraps) {
  std::string out;
  StatusLine line = LineInto(out, Stream::kStderr, 6);
  line.Show("abcdefgh");
  EXPECT_EQ(out, "\rabcde");
}

TEST(StatusLineTest, MasksTheSecretsTheRunKnows) {
  ProcessSecrets().Remember("s3cr3t-value");
  std::string out;
  StatusLine line = LineInto(out, Stream::kStderr);
  line.Show("failed: s3cr3t-value");
  EXPECT_EQ(out.find("s3cr3t-value"), std::string::npos) << out;
}

TEST(StatusLineTest, TextForItsStreamErasesItFirstAndOtherStreamsLeaveIt) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    StdoutRedirect redirect(::fileno(file));
    StatusLine line(
        Stream::kStdout,
        [](std::string_view bytes) {
          static_cast<void>(WriteAll(STDOUT_FILENO, bytes));
        },
        [] { return 80; });
    line.Show("status");
    WriteErrorLine("to standard error");  // another stream: left alone
    Write("a line\n");
    line.Show("status");
  }
  std::rewind(file);
  char buffer[256] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, n),
            "\rstatus\r      \ra line\n\rstatus\r      \r");
}

}  // namespace
}  // namespace cirrun::console
