/*
 * Drives the process-wide log through Init and the three level calls, then reads back the file or
 * the captured standard output to check what was written. Because the log is one shared state, a
 * test calls Init before it logs, and the fixture's TearDown points the log away from the scratch
 * directory before that is removed. The checks cover level filtering, the exact shape of a line,
 * escaping, the choice between file and standard output, and rotation by size, including with two
 * threads writing.
 */
#include "mlog/log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace mlog {
namespace {

using cirrun::testing::FileNames;
using cirrun::testing::ReadFile;
using cirrun::testing::TempDir;

// Sends what the process writes to descriptor 1 into a file until Finish.
class StdoutCapture {
 public:
  // Works on the descriptor, not on a stream, so whatever writes to descriptor 1 meanwhile lands
  // in the file. The duplicate in saved_ is the only way back to the real output.
  explicit StdoutCapture(std::string path) : path_(std::move(path)) {
    saved_ = ::dup(STDOUT_FILENO);
    // Truncation lets several captures in a row use the same path without seeing each other's
    // output.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutCapture() { Finish(); }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // May be called more than once: the first call restores descriptor 1, and later ones, such as
  // the destructor's, only read the file again.
  std::string Finish() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      // Without this a second call would close a descriptor number that may by then belong to
      // something else.
      saved_ = -1;
    }
    return ReadFile(path_);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t pos = text.find(part); pos != std::string::npos;
       pos = text.find(part, pos + 1)) {
    ++count;
  }
  return count;
}

// A file-only log without track datagrams; each test starts from Init.
class LogTest : public testing::Test {
 protected:
  Params FileParams(const std::string& name, int64_t level = 0) const {
    Params params;
    params.Path = dir_.File(name);
    params.MaxSize = 1;
    params.DisableStdOut = true;
    params.DisableUdpLog = true;
    params.Level = level;
    return params;
  }
  // Runs while dir_ still exists, since fixture members are destroyed only after TearDown.
  void TearDown() override {
    Init(Params{.DisableStdOut = true, .DisableUdpLog = true});
  }

  TempDir dir_;
};

TEST_F(LogTest, ThresholdDecidesWhichLevelsAreWritten) {
  struct Case {
    int64_t threshold;
    bool debug, info, error;
  };
  // Debug entries pass up to threshold 2, info up to 3 and errors up to 5, so 3 drops debug alone
  // and 6 drops all three.
  const Case cases[] = {
      {-3, true, true, true},   {0, true, true, true},
      {2, true, true, true},    {3, false, true, true},
      {4, false, false, true},  {5, false, false, true},
      {6, false, false, false}, {9, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    // A file per threshold keeps the entries of earlier cases out of the counts.
    const Params params = FileParams(
        "threshold" + std::to_string(c.threshold) + ".log", c.threshold);
    Init(params);
    Debugf("debug entry");
    Infof("info entry");
    Errorf("errorf entry");
    const std::string log = ReadFile(params.Path);
    EXPECT_EQ(CountOf(log, "[D] log_test.cc:"), c.debug ? 1 : 0);
    EXPECT_EQ(CountOf(log, "[I] log_test.cc:"), c.info ? 1 : 0);
    EXPECT_EQ(CountOf(log, "[E] log_test.cc:"), c.error ? 1 : 0);
  }
}

TEST_F(LogTest, SetLevelChangesTheThreshold) {
  const Params params = FileParams("log.log");
  Init(params);
  SetLevel(6);
  Errorf("dropped");
  SetLevel(3);
  Debugf("dropped");
  Infof("kept");
  // A single line break in the whole file shows that both dropped entries left nothing behind.
  EXPECT_EQ(CountOf(ReadFile(params.Path), "\n"), 1);
  EXPECT_EQ(CountOf(ReadFile(params.Path), "kept"), 1);
}

// The local date and time as the C library writes it, to check the stamp
// against an independent rendering.
std::string LocalStamp(std::time_t when) {
  char text[32];
  std::tm local{};
  localtime_r(&when, &local);
  // The trailing space belongs to the stamp, so the level tag can be appended directly.
  std::strftime(text, sizeof(text), "%Y/%m/%d %H:%M:%S ", &local);
  return text;
}

TEST_F(LogTest, WritesStampPrefixAndMessageAsOneLine) {
  const Params params = FileParams("log.log");
  Init(params);
  // The log's own clock: time() reads a coarser one, which can still be in
  // the last second when the entry is stamped.
  const auto now = [] {
    return std::chrono::system_clock::to_time_t(
        std::chrono::system_clock::now());
  };
  const std::time_t before = now();
  // Must stay directly above the Infof call, whose line number the entry carries.
  const int line = __LINE__ + 1;
  Infof("hello {} {}", "world", 42);
  const std::time_t after = now();

  const std::string log = ReadFile(params.Path);
  // Holds the class name GoogleTest builds from the suite and test names, so renaming the test
  // means changing this text.
  const std::string rest =
      "[I] log_test.cc:" + std::to_string(line) +
      " (mlog::{anonymous}::LogTest_WritesStampPrefixAndMessageAsOneLine_Test"
      "::TestBody): hello world 42\n";
  // The second may change between the two clock readings, so either stamp is right.
  EXPECT_THAT(log, ::testing::AnyOf(LocalStamp(before) + rest,
                                    LocalStamp(after) + rest));
  EXPECT_TRUE(std::regex_match(
      log, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[I\] [^\n]*\n)")))
      << log;
}

TEST_F(LogTest, EachEntryIsOneLineWithItsControlCharactersEscaped) {
  const Params params = FileParams("log.log");
  Init(params);
  // One final line break merges with the entry's own; of two, the first is escaped and shown as a
  // backslash and an n.
  Infof("ends with a break\n");
  Infof("ends with two\n\n");
  Infof("");
  // Text shaped like another entry has to stay inside its own line, which is why four entries must
  // give exactly four line breaks.
  Errorf("{}", "reply\r\n2025/01/31 09:05:03 [E] forged.cc:1 (x): \x1b[2J");
  const std::string log = ReadFile(params.Path);
  EXPECT_EQ(CountOf(log, "\n"), 4) << log;
  EXPECT_EQ(CountOf(log, "): ends with a break\n"), 1) << log;
  EXPECT_EQ(CountOf(log, "): ends with two\\n\n"), 1) << log;
  EXPECT_EQ(CountOf(log, "TestBody): \n"), 1);
  EXPECT_EQ(CountOf(log,
                    "TestBody): reply\\r\\n2025/01/31 09:05:03 [E] "
                    "forged.cc:1 (x): \\x1b[2J\n"),
            1)
      << log;
}

TEST_F(LogTest, StandardOutputReceivesMainAndEchoedEntries) {
  struct Case {
    const char* name;
    bool with_file;
    bool disable_stdout;
    int want_in_file;
    int want_on_stdout;
  };
  // Without a file, standard output is the main destination and the echo adds a second copy there,
  // hence the 2 in the last row.
  const Case cases[] = {
      {"file, echo off", true, true, 1, 0},
      {"file, echo on", true, false, 1, 1},
      {"no file, echo off", false, true, 0, 1},
      {"no file, echo on", false, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Params params = FileParams(std::string(c.name) + ".log");
    if (!c.with_file) {
      params.Path.clear();
    }
    params.DisableStdOut = c.disable_stdout;
    Init(params);
    StdoutCapture capture(dir_.File("stdout"));
    Infof("to {}", "somewhere");
    // Finishing before the checks sends failure messages to the real output instead of the
    // captured file.
    const std::string out = capture.Finish();

    const std::regex line(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[I\] )"
                          R"(log_test\.cc:\d+ \([^)]+\): to somewhere\n)");
    EXPECT_EQ(CountOf(out, "to somewhere\n"), c.want_on_stdout) << out;
    if (c.want_on_stdout == 1) {
      EXPECT_TRUE(std::regex_match(out, line)) << out;
    }
    const std::string file = dir_.File(std::string(c.name) + ".log");
    EXPECT_EQ(CountOf(ReadFile(file), "to somewhere\n"), c.want_in_file);
  }
}

TEST_F(LogTest, EntriesFromTwoThreadsStayWholeAcrossRotations) {
  Params params = FileParams("log.log");
  // High enough that no rotated file should be dropped, as the test counts every entry over all
  // files.
  params.MaxBackups = 1000;
  Init(params);
  constexpr int kPerThread = 300;
  // About 2.2 MiB in all, so the one-mebibyte file rotates while both write.
  const std::string padding(4000, '.');
  const auto write = [&](char name) {
    for (int i = 0; i < kPerThread; ++i) {
      Infof("{}{}{}", name, padding, name);
    }
  };
  std::thread first(write, 'a');
  std::thread second(write, 'b');
  first.join();
  second.join();

  const std::regex stamp_and_level(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \[I\] )");
  const std::string a_message = "): a" + padding + "a";
  const std::string b_message = "): b" + padding + "b";
  int lines = 0;
  for (const std::string& file : FileNames(dir_.path())) {
    std::istringstream content(ReadFile(dir_.File(file)));
    for (std::string line; std::getline(content, line);) {
      // The stamp with its space takes 20 characters and the level tag with its space 4, which
      // makes 24.
      ASSERT_TRUE(std::regex_match(line.substr(0, 24), stamp_and_level))
          << file << ": " << line;
      // The same letter at both ends exposes an entry that was cut short or mixed with the other
      // thread's.
      ASSERT_TRUE(line.ends_with(a_message) || line.ends_with(b_message))
          << file << ": " << line;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 2 * kPerThread);
  // The messages alone are 600 times 4002 bytes, or 2401200, more than the 2097152 that two files
  // of one mebibyte can hold.
  EXPECT_GE(FileNames(dir_.path()).size(), 3u);
}

TEST_F(LogTest, InitOpensNothingUntilTheFirstEntry) {
  // The parent directory is missing too, so the first entry has to create both it and the file.
  Params params = FileParams("logs/log.log");
  Init(params);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "logs"));
  Infof("first");
  EXPECT_EQ(CountOf(ReadFile(params.Path), "first\n"), 1);
}

TEST_F(LogTest, MaxSizeIsInMebibytes) {
  constexpr size_t kMebibyte = 1 << 20;
  Params params = FileParams("log.log");
  params.MaxSize = 1;
  Init(params);
  // Two halves make exactly 1048576 bytes of message, so the prefixes alone push the second entry
  // over the limit.
  const std::string half(kMebibyte / 2, 'x');
  Infof("{}", half);
  Infof("{}", half);  // would pass one mebibyte with the prefixes: rotates
  Infof("{}", std::string(kMebibyte, 'y'));  // larger than the limit: lost
  const std::vector<std::string> files = FileNames(dir_.path());
  // The lost entry must not cause a rotation of its own, or there would be a third file. The
  // rotated name comes first because '-' sorts before '.'.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(std::regex_match(
      files[0],
      std::regex(R"(log-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{3}\.log)")))
      << files[0];
  EXPECT_EQ(files[1], "log.log");
  EXPECT_EQ(CountOf(ReadFile(params.Path), "\n"), 1);
  EXPECT_EQ(ReadFile(params.Path).find("yyyy"), std::string::npos);

  params.Path = dir_.File("unset.log");
  params.MaxSize = 0;  // unset: a limit far above one mebibyte
  Init(params);
  Infof("{}", std::string(kMebibyte, 'z'));
  // The message is exactly one mebibyte, so the prefix and line break make the file strictly
  // larger.
  EXPECT_GT(std::filesystem::file_size(params.Path), kMebibyte);
}

}  // namespace
}  // namespace mlog
