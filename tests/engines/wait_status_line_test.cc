// A wait's status line: its text, and how the watch keeps it (drawn as the
// wait begins, current after each read, gone before the wait's last line).
#include "engines/waiting/wait_status_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engines/waiting/run_end.h"

namespace cirrun::engines {
namespace {

using std::chrono::seconds;

TEST(WaitStatusLineTest, ElapsedTimeInSecondsMinutesAndHours) {
  // Units after the leading one are padded to two digits: 3723 is 1 * 3600 + 2 * 60 + 3, hence
  // 1h02m03s. Hours do not roll over into days, so 90000 gives 25 hours.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0s"},          {45, "45s"},          {60, "1m00s"},
      {125, "2m05s"},     {3599, "59m59s"},     {3600, "1h00m00s"},
      {3723, "1h02m03s"}, {90000, "25h00m00s"},
  };
  for (const auto& [elapsed, want] : cases) {
    EXPECT_EQ(ElapsedText(seconds(elapsed)), want);
  }
}

TEST(WaitStatusLineTest, TextNamesTheRunItsStateAndTheLastReadFailure) {
  // With no failed reads the bracketed part is left out altogether.
  EXPECT_EQ(WaitStatusText("jr-1", "RUNNING", seconds(45), 0, ""),
            "等待中：作业运行【jr-1】状态：【RUNNING】，已等待 45s");
  EXPECT_EQ(WaitStatusText("jr-1", "RUNNING", seconds(125), 2, "reset"),
            "等待中：作业运行【jr-1】状态：【RUNNING】，已等待 2m05s"
            "（读取失败 2/5：reset）");
  // A failure text that spans lines still makes one line.
  EXPECT_EQ(WaitStatusText("jr-1", "RUNNING", seconds(1), 1, "a\nb\x1b[2J"),
            "等待中：作业运行【jr-1】状态：【RUNNING】，已等待 1s"
            "（读取失败 1/5：a\\nb\\x1b[2J）");
}

// What a wait printed, in order: its lines, and what its status line drew
// or that it was erased.
using Screen = std::vector<std::string>;

// Lines and status drawings go into the same vector, so a test can check their order against each
// other. The watch keeps references to `screen`, which must outlive it.
RunEndWatch WatchOn(Screen& screen) {
  RunEndWatch watch("jr-1", "resume jr-1",
                    [&screen](console::Color, std::string line) {
                      screen.push_back("line: " + line);
                    });
  // Set before Begin(), which draws the first status. A watch without this factory has no status
  // line, as the last test shows.
  watch.new_status_line = [&screen] {
    return std::make_unique<console::StatusLine>(
        console::Stream::kStderr,
        [&screen](std::string_view bytes) {
          // Bytes ending in a carriage return count as an erase. Otherwise the text after the last
          // carriage return is what stays visible; without one, rfind gives npos, and adding 1
          // wraps to 0, which keeps the whole text.
          screen.push_back(bytes.ends_with('\r')
                               ? "erase"
                               : "draw: " + std::string(bytes.substr(
                                                bytes.rfind('\r') + 1)));
        },
        [] { return 200; });
  };
  return watch;
}

// An empty end time stands for a run that is still going.
RunRead Read(std::string state, std::string end_time = "") {
  return {
      RunRead::Kind::kRead, {std::move(state), std::move(end_time), ""}, {}};
}
RunRead Failed() { return {RunRead::Kind::kFailed, {}, Error("reset")}; }

const std::string kDrawn = "draw: 等待中：作业运行【jr-1】状态：";

TEST(WaitStatusLineTest, WatchKeepsTheLineCurrentAndTakesItAwayBeforeItsEnd) {
  Screen screen;
  {
    // The inner block destroys the watch before the comparison, so output from its destructor
    // would be seen too.
    RunEndWatch watch = WatchOn(screen);
    // Gives the first drawing its state; without this call it is UNKNOWN, as in the next test.
    watch.NoteSubmitted("PENDING");
    watch.Begin();
    // A failed read prints no line: it redraws the status with the last known state and the
    // failure count.
    watch.Take(Failed());
    // A good read prints its line first and redraws below it, and the failure note is gone.
    watch.Take(Read("RUNNING"));
    watch.Take(Read("SUCCEEDED", "t"));
    EXPECT_EQ(watch.ReportEnd(), kExitRunSucceeded);
  }
  // The elapsed time stays at 0s because the reads are handed in without any waiting.
  EXPECT_EQ(screen,
            (Screen{kDrawn + "【PENDING】，已等待 0s",
                    kDrawn + "【PENDING】，已等待 0s（读取失败 1/5：reset）",
                    "line: Get JobRunId: 【jr-1】 Status: 【RUNNING】\n",
                    kDrawn + "【RUNNING】，已等待 0s",
                    "line: Get JobRunId: 【jr-1】 Status: 【SUCCEEDED】\n",
                    kDrawn + "【SUCCEEDED】，已等待 0s", "erase",
                    "line: 作业运行【jr-1】已结束，状态：【SUCCEEDED】\n"}));
}

TEST(WaitStatusLineTest, GivingUpOnFailedReadsOffersTheResumeCommand) {
  Screen screen;
  RunEndWatch watch = WatchOn(screen);
  watch.Begin();
  // Starts at 1, so one read fewer than the limit goes on and the next one gives up.
  for (int i = 1; i < kMaxFailedReads; ++i) {
    EXPECT_EQ(watch.Take(Failed()), RunEndWatch::Verdict::kGoOn);
  }
  EXPECT_EQ(watch.Take(Failed()), RunEndWatch::Verdict::kGiveUp);
  // Stops the test here if too little was printed, since the index below subtracts 2 from the
  // size.
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen.front(), kDrawn + "【UNKNOWN】，已等待 0s");
  EXPECT_EQ(screen[screen.size() - 2], "erase");
  EXPECT_EQ(screen.back(), "line: 继续等待：resume jr-1\n");
}

TEST(WaitStatusLineTest, WithoutAStatusLineGivingUpPrintsNothing) {
  Screen screen;
  RunEndWatch watch(
      "jr-1", "resume jr-1",
      [&screen](console::Color, std::string line) { screen.push_back(line); });
  watch.Begin();
  // Runs the full number of failures, so the watch does give up, yet even the resume hint is
  // withheld.
  for (int i = 0; i < kMaxFailedReads; ++i) {
    watch.Take(Failed());
  }
  EXPECT_TRUE(screen.empty());
}

}  // namespace
}  // namespace cirrun::engines
