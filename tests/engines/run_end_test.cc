// The end and success rules of a wait, its schedule, its retries, its
// time-out and its interrupts, on a fake clock.
#include "engines/waiting/run_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/output.h"
#include "engines/fake_waiter.h"
#include "engines/send_interrupt.h"
#include "support/error_text.h"

namespace cirrun::engines {
namespace {

using std::chrono::milliseconds;

// Each row pairs a reading with the answers RunHasEnded and RunSucceeded must give. State words
// match in any ASCII letter case, but not loosely: "SUCCEEDED" with a trailing blank or in
// full-width letters is an unknown word. An unknown or empty state does not end a run by itself;
// an end time next to it does, and such a run does not count as succeeded.
TEST(RunEndTest, EndAndSuccessByStateAndEndTime) {
  struct Case {
    RunReading reading;
    bool ended;
    bool succeeded;
  };
  const std::vector<Case> cases = {
      {{"SUCCEEDED", "", ""}, true, true},
      {{"succeeded", "", ""}, true, true},
      {{"Success", "", ""}, true, true},
      {{"finished", "", ""}, true, true},
      {{"CoMpLeTeD", "", ""}, true, true},
      {{"failed", "", ""}, true, false},
      {{"Failure", "", ""}, true, false},
      {{"error", "", ""}, true, false},
      {{"DEAD", "", ""}, true, false},
      {{"Killed", "", ""}, true, false},
      {{"cancelled", "", ""}, true, false},
      {{"CANCELED", "", ""}, true, false},
      {{"stopped", "", ""}, true, false},
      {{"TimeOut", "", ""}, true, false},
      {{"timedout", "", ""}, true, false},
      {{"RUNNING", "", ""}, false, false},
      {{"PENDING", "", ""}, false, false},
      {{"", "", ""}, false, false},
      {{"", "2026-01-01 00:00:00", ""}, true, false},
      {{"WEIRD", "", ""}, false, false},
      {{"WEIRD", "2026-01-01 00:00:00", ""}, true, false},
      {{"SUCCEEDED ", "", ""}, false, false},
      {{"ＳＵＣＣＥＥＤＥＤ", "", ""}, false, false},
  };
  for (const Case& c : cases) {
    // State and end time together name the row, since several rows share a state and differ in the
    // end time alone.
    SCOPED_TRACE(c.reading.state + "|" + c.reading.end_time);
    EXPECT_EQ(RunHasEnded(c.reading), c.ended);
    EXPECT_EQ(RunSucceeded(c.reading), c.succeeded);
  }
}

// Advances its clock by each wait; sends a signal during wait number
// `signal_at` (0: never).
RunRead Read(std::string state, std::string end_time = "") {
  // Every reading made here carries the reason "r". It shows up as "原因：r" in the closing line of a
  // failed run, and the lines for a success or a time-out are expected without it.
  return {
      RunRead::Kind::kRead, {std::move(state), std::move(end_time), "r"}, {}};
}
// A kFailed read may be tried again; a kRefused one, built by hand in the retry test, ends the
// wait at once.
RunRead Failed() { return {RunRead::Kind::kFailed, {}, Error("down")}; }

// What one Wait call leaves behind: the exit status or error, the text printed, and how often the
// reader was called.
struct Waited {
  Result<int> status = 0;
  std::string output;
  int reads = 0;
};

// Waits for run "jr-1" with the reads `script` gives in turn (the last one
// repeated).
Waited Wait(FakeWaiter& waiter, std::vector<RunRead> script,
            std::optional<std::chrono::seconds> timeout = std::nullopt,
            std::optional<RunReading> shown = std::nullopt,
            std::function<void()> during_read = nullptr) {
  Waited waited;
  RunEndWatch watch("jr-1", "resume jr-1", WaitLinesFor(OutputFormat::kText));
  if (shown) {
    // This reading is handed over before the wait begins. If it already tells of an ended run, the
    // wait answers from it without calling the reader.
    watch.NoteShown(*shown);
  }
  // The deadline is built from the fake waiter, so the time-out is counted on the fake clock and
  // no test has to spend real seconds.
  const WaitDeadline deadline(waiter, timeout);
  console::ScopedOutputCapture capture;
  waited.status = WaitForRunEnd(
      watch,
      [&](const std::atomic<bool>*) {
        // The index stops at the last entry, so a script of one read answers for ever. The script
        // must not be empty: size() - 1 would wrap round and the access below would go out of
        // bounds.
        const size_t i = std::min<size_t>(static_cast<size_t>(waited.reads),
                                          script.size() - 1);
        ++waited.reads;
        // The hook runs after the read is counted and before it returns, so a signal sent from it
        // arrives during a request and not during a pause.
        if (during_read) {
          during_read();
        }
        return script[i];
      },
      waiter, deadline);
  waited.output = capture.Text();
  return waited;
}

// A pause comes before every read, the first included, so ten reads make ten waits. Each pause is
// the last one times 1.5, cut to whole milliseconds and held at 10 s: 3375 gives 5062, then 7593,
// and 11389 becomes 10000.
TEST(RunEndTest, PausesGrowByHalfUpToTenSecondsAndStatesPrintOnChange) {
  FakeWaiter waiter;
  // The reads are PENDING once, RUNNING eight times and FAILED once. A status line is printed when
  // the state differs from the one before, hence three lines for ten reads.
  std::vector<RunRead> script(9, Read("RUNNING"));
  script.front() = Read("PENDING");
  script.push_back(Read("FAILED", "t"));
  const Waited waited = Wait(waiter, script);
  ASSERT_OK(waited.status);
  EXPECT_EQ(waited.status.value(), kExitRunNotSucceeded);
  EXPECT_EQ(waiter.waits,
            (std::vector<milliseconds>{
                milliseconds(1000), milliseconds(1500), milliseconds(2250),
                milliseconds(3375), milliseconds(5062), milliseconds(7593),
                milliseconds(10000), milliseconds(10000), milliseconds(10000),
                milliseconds(10000)}));
  EXPECT_EQ(waited.output,
            "Get JobRunId: 【jr-1】 Status: 【PENDING】\n"
            "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n"
            "Get JobRunId: 【jr-1】 Status: 【FAILED】\n"
            "作业运行【jr-1】未成功结束，状态：【FAILED】，原因：r\n");
}

// The scripted RUNNING must not be asked for: the reading already shown decides the exit status.
// No "Get JobRunId" line appears either, just the closing line.
TEST(RunEndTest, ARunAlreadyShownEndedAnswersAtOnce) {
  FakeWaiter waiter;
  const Waited waited =
      Wait(waiter, {Read("RUNNING")}, std::nullopt,
           RunReading{"Succeeded", "2026-01-01 00:00:00", ""});
  EXPECT_EQ(waited.status.value(), kExitRunSucceeded);
  EXPECT_EQ(waited.reads, 0);
  EXPECT_TRUE(waiter.waits.empty());
  EXPECT_EQ(waited.output, "作业运行【jr-1】已结束，状态：【Succeeded】\n");
}

TEST(RunEndTest, FailedReadsAreRetriedUpToTheFifthInARow) {
  {
    // A good read sets the count of failures back to zero. Four failures, RUNNING, four more
    // failures and SUCCEEDED make ten reads, although eight of them failed in total.
    FakeWaiter waiter;
    const Waited waited = Wait(
        waiter, {Failed(), Failed(), Failed(), Failed(), Read("RUNNING"),
                 Failed(), Failed(), Failed(), Failed(), Read("SUCCEEDED")});
    EXPECT_EQ(waited.status.value(), kExitRunSucceeded);
    EXPECT_EQ(waited.reads, 10);
  }
  {
    // One good read and then failures without end: the fifth in a row gives up, which makes 1 + 5
    // = 6 reads, and its error becomes the result.
    FakeWaiter waiter;
    const Waited waited = Wait(waiter, {Read("RUNNING"), Failed()});
    ASSERT_FALSE(waited.status.ok());
    EXPECT_EQ(waited.status.error().message(), "down");
    EXPECT_EQ(waited.reads, 6);
  }
  {
    FakeWaiter waiter;
    const Waited waited =
        Wait(waiter, {{RunRead::Kind::kRefused, {}, Error("no such run")}});
    ASSERT_FALSE(waited.status.ok());
    EXPECT_EQ(waited.status.error().message(), "no such run");
    EXPECT_EQ(waited.reads, 1);
  }
}

// The first two pauses take 2500 ms. The third would be 2250 ms and end at 4750, past the 4000 ms
// deadline, so it is cut to 1500. The run is not read again at the deadline, which leaves two
// reads for three pauses.
TEST(RunEndTest, TimeoutEndsThePauseAtTheDeadline) {
  FakeWaiter waiter;
  const Waited waited =
      Wait(waiter, {Read("RUNNING")}, std::chrono::seconds(4));
  EXPECT_EQ(waited.status.value(), kExitWaitTimedOut);
  EXPECT_EQ(waiter.waits,
            (std::vector<milliseconds>{milliseconds(1000), milliseconds(1500),
                                       milliseconds(1500)}));
  EXPECT_EQ(waited.reads, 2);
  EXPECT_EQ(waited.output,
            "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n"
            "等待超时：作业运行【jr-1】仍未结束，状态：【RUNNING】。继续等待："
            "resume jr-1\n");
}

TEST(RunEndTest, InterruptInAPauseOrARequestStopsWaiting) {
  for (const StopKind kind : {StopKind::kInterrupt, StopKind::kTermination}) {
    const int want = kind == StopKind::kInterrupt ? kExitWaitInterrupted
                                                  : kExitWaitTerminated;
    {
      // The signal comes in the second pause, after one read, so the closing line can name the
      // state RUNNING.
      FakeWaiter waiter;
      waiter.signal_at = 2;
      waiter.signal = kind;
      const Waited waited = Wait(waiter, {Read("RUNNING")});
      EXPECT_EQ(waited.status.value(), want);
      EXPECT_EQ(waited.reads, 1);
      EXPECT_EQ(waited.output,
                "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n"
                "已停止等待：作业运行【jr-1】仍未结束，状态：【RUNNING】。"
                "继续等待：resume jr-1\n");
    }
    {
      // The signal comes while the first read is running. Its RUNNING answer is dropped: no status
      // line is printed and the closing line gives the state as UNKNOWN.
      FakeWaiter waiter;
      const Waited waited = Wait(waiter, {Read("RUNNING")}, std::nullopt,
                                 std::nullopt, [kind] { SendInterrupt(kind); });
      EXPECT_EQ(waited.status.value(), want);
      EXPECT_EQ(waited.reads, 1);
      EXPECT_EQ(
          waited.output,
          "已停止等待：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。继续等待："
          "resume jr-1\n");
    }
  }
}

}  // namespace
}  // namespace cirrun::engines
