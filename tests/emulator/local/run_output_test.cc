/*
 * Exercises a run's captured output from both ends: pieces of bytes go in through Append, and
 * lines come back as pages through AppendLines or as one short summary through LastOutputLine. A
 * line counts once its newline arrives, and Close makes an unfinished last line count too, so
 * tests that end without a newline close the output before they count or read that line. The file
 * keeps the bytes as they came up to the byte cap, while shortening of long lines happens only on
 * a page. The fixture gives each test a temporary directory in which the output is the file "out".
 */
#include "emulator/local/run_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

TEST(LastOutputLineTest, FindsTheLastLineThatSaysSomething) {
  struct Case {
    const char* name;
    std::string output;
    std::string want;
  };
  // The result is at most 200 bytes and never holds part of a character. With 199 ASCII bytes, a
  // two-byte character would fill bytes 200 and 201, so it is left out whole and 199 bytes remain.
  // Carriage returns and tabs count as blank, and are trimmed from the line that is returned.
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
  // A file that does not exist gives the same empty string as an empty one, not an error.
  EXPECT_EQ(LastOutputLine(dir.File("missing")), "");
}

class RunOutputTest : public ::testing::Test {
 protected:
  // The default cap of 1 GiB keeps it out of the way of tests about lines. Repeated calls use the
  // same path, so Create has to start the file afresh each time.
  std::shared_ptr<RunOutput> Create(int64_t max_bytes = 1 << 30) {
    Result<std::shared_ptr<RunOutput>> output =
        RunOutput::Create(dir_.File("out"), max_bytes);
    EXPECT_TRUE(output.ok());
    return output.value();
  }
  static std::string Page(const RunOutput& output, int64_t position,
                          int64_t count) {
    std::string text;
    output.AppendLines({.position = position, .count = count}, text);
    return text;
  }

  testing::TempDir dir_;
};

TEST_F(RunOutputTest, IndexesLinesAsTheyAreWritten) {
  std::shared_ptr<RunOutput> output = Create();
  EXPECT_EQ(output->LineCount(), 0);

  output->Append("one\ntwo\nthr");
  // "thr" has no newline yet, so it is stored but not counted.
  EXPECT_EQ(output->LineCount(), 2);
  EXPECT_EQ(Page(*output, 0, 2), "one\ntwo");

  output->Append("ee\n\nfive");
  EXPECT_EQ(output->LineCount(), 4);
  // The appended "ee" completes "three", and the empty line after it counts as a line. The page's
  // final newline is the separator before that empty line, since a page carries no newline after
  // its last line.
  EXPECT_EQ(Page(*output, 1, 3), "two\nthree\n");

  // The unfinished last line counts once no more output comes.
  output->Close();
  EXPECT_EQ(output->LineCount(), 5);
  EXPECT_EQ(Page(*output, 4, 1), "five");
  // Close adds no newline of its own to the file.
  EXPECT_EQ(testing::ReadFile(dir_.File("out")), "one\ntwo\nthree\n\nfive");
}

TEST_F(RunOutputTest, ALongLineIsCutOnAPageAndAnyLineCanBeRead) {
  // A two-byte character across the cut, then more of the line.
  const std::string long_line = std::string(kMaxPageLineBytes - 1, 'x') +
                                "\xc3\xa9" + std::string(100'000, 'y');
  // The two-byte character straddles the limit, so the cut moves back one byte to
  // kMaxPageLineBytes - 1. The size in the marker is that of the whole line in bytes,
  // kMaxPageLineBytes + 100,001 here, not of the part shown.
  const std::string shown = std::string(kMaxPageLineBytes - 1, 'x') +
                            "[... cut: the line has " +
                            std::to_string(long_line.size()) + " bytes]";
  std::shared_ptr<RunOutput> output = Create();
  output->Append("first\n" + long_line);
  EXPECT_EQ(output->LineCount(), 1);
  // The first newline ends the long line. The "z" line is exactly at the limit and so must come
  // back without a cut marker.
  output->Append("\n" + std::string(kMaxPageLineBytes, 'z') + "\nlast");
  output->Close();
  ASSERT_EQ(output->LineCount(), 4);
  EXPECT_EQ(Page(*output, 0, 4), "first\n" + shown + "\n" +
                                     std::string(kMaxPageLineBytes, 'z') +
                                     "\nlast");
  EXPECT_EQ(Page(*output, 3, 1), "last");
  // A log that is one unfinished line, read as "-n 1" does.
  Result<std::shared_ptr<RunOutput>> one =
      RunOutput::Create(dir_.File("one"), 1 << 30);
  ASSERT_TRUE(one.ok());
  one.value()->Append(long_line);
  one.value()->Close();
  EXPECT_EQ(Page(*one.value(), 0, 1), shown);
}

TEST_F(RunOutputTest, PagesFromTheSparseIndexMatchTheWholeText) {
  // Many short and empty lines, some long ones and some past a MiB of
  // lines, so that pages start between recorded lines of every kind.
  std::vector<std::string> lines;
  for (int i = 0; i < 5'000; ++i) {
    const int64_t length = i % 997 == 0  ? 3 * kMaxPageLineBytes
                           : i % 13 == 0 ? 2'000
                           : i % 3 == 0  ? 0
                                         : i % 50;
    lines.push_back(std::string(static_cast<size_t>(length), 'a') +
                    std::to_string(i));
  }
  std::shared_ptr<RunOutput> output = Create();
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  // In uneven pieces, as a pipe gives them.
  for (size_t at = 0; at < text.size(); at += 7'919) {
    output->Append(std::string_view(text).substr(at, 7'919));
  }
  // The text ends each line with a newline, so the count is complete without Close.
  ASSERT_EQ(output->LineCount(), 5'000);
  auto shown = [&](int64_t i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    if (line.size() <= static_cast<size_t>(kMaxPageLineBytes)) {
      return line;
    }
    return line.substr(0, kMaxPageLineBytes) + "[... cut: the line has " +
           std::to_string(line.size()) + " bytes]";
  };
  for (int64_t position :
       {0, 1, 999, 1'000, 1'001, 1'994, 1'995, 2'345, 3'989, 4'999}) {
    for (int64_t count : {1, 7, 1'200}) {
      SCOPED_TRACE(std::to_string(position) + "+" + std::to_string(count));
      // Near the end the request is shortened to the lines that exist: 4,999 + 1,200 becomes a
      // page of one line.
      const int64_t end = std::min<int64_t>(position + count, 5'000);
      std::string want;
      for (int64_t i = position; i < end; ++i) {
        want += (i > position ? "\n" : "") + shown(i);
      }
      EXPECT_EQ(Page(*output, position, end - position), want);
    }
  }
}

TEST_F(RunOutputTest, OutputBeyondTheCapIsDroppedAfterANote) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string want;
  };
  const std::string note =
      "cirrun-emulator: the output exceeded 10 bytes; the rest is dropped\n";
  // Exactly 10 bytes fit without a note. With "12345\n" written, 4 bytes are left, so "6789" is
  // kept and a newline is added to put the note on its own line. After "123456789\n" the text
  // already ends a line, so none is added. The note itself is not held to the cap, and it appears
  // once however many pieces follow.
  const Case cases[] = {
      {"within", {"1234\n", "6789\n"}, "1234\n6789\n"},
      {"cut inside a line",
       {"12345\n", "6789abcd\n", "more\n"},
       "12345\n6789\n" + note},
      {"cut at a line's end", {"123456789\n", "x\n"}, "123456789\n" + note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<RunOutput> output = Create(10);
    for (const std::string& piece : c.pieces) {
      output->Append(piece);
    }
    output->Close();
    EXPECT_EQ(testing::ReadFile(dir_.File("out")), c.want);
  }
}

TEST_F(RunOutputTest, NeverWritesThroughALink) {
  // The link's target does not exist, so an open that followed the link would create it, which the
  // last check would notice.
  std::filesystem::create_symlink(dir_.File("target"), dir_.File("out"));
  Result<std::shared_ptr<RunOutput>> output =
      RunOutput::Create(dir_.File("out"), 10);
  ASSERT_FALSE(output.ok());
  EXPECT_TRUE(output.error().message().starts_with("cannot create " +
                                                   dir_.File("out") + ": "))
      << output.error().message();
  EXPECT_FALSE(std::filesystem::exists(dir_.File("target")));
}

}  // namespace
}  // namespace cirrun::emulator
