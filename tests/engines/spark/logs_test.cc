/*
 * Runs the driver-log view against a fake log service and a fake clock, and checks its requests,
 * pauses, output and exit status. A test sets the service's replies, calls InitView, adds
 * WaitForTheRun if the view is to wait for the run's end, and then calls Run. WaitForTheRun has to
 * follow InitView, which clears what it sets. The fakes record queries and waits across runs, so
 * tests that loop over cases and compare them clear them first.
 */
#include "engines/spark/logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/client.h"
#include "console/output.h"
#include "engines/send_interrupt.h"
#include "engines/spark/log_fake_service.h"
#include "engines/spark/log_printer.h"
#include "engines/spark/log_slow_console.h"
#include "engines/spark/log_wait.h"
#include "engines/spark/spark_submit.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"
#include "mlog/log.h"
#include "support/error_text.h"

namespace cirrun::engines::spark {
namespace {

using cirrun::testing::ErrorText;
using std::chrono::milliseconds;

/// Returns at once and records how long it was asked to wait. Ends following
/// (a stop through `ctx`, the view's stop token) on wait number `stop_at`, and
/// in any case after 100 waits, so no test can loop for ever.
class FakePollWaiter : public PollWaiter {
 public:
  // InitView does not clear this list. Since `stop_at` and `interrupt_at` are compared with its
  // size, a second run on the same fixture goes on counting unless the test clears it.
  std::vector<milliseconds> waits;
  // A stop source cannot be taken back once stopped, so InitView puts a new one here for each
  // view.
  std::stop_source ctx;
  size_t stop_at = 100;
  /// Sends Ctrl-C during wait number `interrupt_at` (0: never).
  size_t interrupt_at = 0;

  // Moves on by the length of each wait. The test of a request cut by the time-out also moves it
  // by hand, because that request takes real time.
  Clock::time_point now{};

  Clock::time_point Now() override { return now; }
  // The wait is recorded and the clock moved before any signal is sent, so a wait that is broken
  // off still counts in full. A stop is looked at before an interrupt and wins if both come in the
  // same wait.
  WakeReason WaitFor(milliseconds duration, const std::stop_token& stop,
                     const InterruptWatch& interrupt) override {
    waits.push_back(duration);
    now += duration;
    // Compared for equality so that the signal is sent once, on that wait alone. The stop below
    // uses >= and holds for later waits too.
    if (waits.size() == interrupt_at) {
      SendInterrupt();
    }
    if (waits.size() >= stop_at) {
      ctx.request_stop();
    }
    // Looks at the token the view passed in and not at `ctx` itself, so a stop is reported only if
    // the view hands its own token on.
    if (stop.stop_requested()) {
      return WakeReason::kStopped;
    }
    if (interrupt.Arrived()) {
      return WakeReason::kInterrupted;
    }
    return WakeReason::kTimeUp;
  }
};

// The request that opens a view unless it starts from the first line: a page of one line, made for
// the total in the reply's head, which is the length of the log.
PageQuery LengthQuery() { return {"jr-1-driver", 0, 1, 0}; }
PageQuery Query(int64_t page, int64_t from) {
  return {"jr-1-driver", page, LogPageSize, from};
}

class LogsTest : public ::testing::Test {
 protected:
  LogsTest() {
    // Quiet: the API client logs every request URL at debug level.
    mlog::Init({.DisableStdOut = true,
                .Level = mlog::kLevelError,
                .DisableUdpLog = true});
    client_->AccessKeyId = "AKID";
    client_->AccessKeySecret = "secret";
    client_->RegionId = "cn-north-1";
    client_->Endpoint = "http://vxo.cn-north-1.api.cirrun.test";
    // Requests made through this client now end up in FakeLogService::Send, where their queries
    // are recorded.
    client_->SetTransport(service_);
  }

  /// Sets the view up as the front end does for "--logs jr-1 -n <tail>
  /// [-f]", with the fake clock.
  void InitView(int64_t tail, bool follow) {
    SparkSubmit submit = NewSparkSubmit();
    submit.Action = kActionLogs;
    submit.TargetJrId = "jr-1";
    submit.LogTail = tail;
    submit.LogFollow = follow;
    settings_ = LogsSettingsOf(submit, submit.TargetJrId);
    printer_ = NewDefaultPrinter();
    // `wait_` was built from `*watch_`, so it is dropped first. Leaving both empty means a plain
    // view, one that does not wait for the run.
    wait_.reset();
    watch_.reset();
    waiter_.ctx = std::stop_source();
  }

  /// Has the view wait for the run's end, reading it through `read`.
  void WaitForTheRun(RunReader read,
                     std::optional<std::chrono::seconds> timeout,
                     bool from_first_line) {
    // The watch must exist before the LogWait that is built on it. Its second argument, "resume",
    // is the command that closing lines name after "继续等待：".
    watch_.emplace("jr-1", "resume", WaitLinesFor(OutputFormat::kText));
    wait_.emplace(*watch_, std::move(read), timeout);
    settings_.from_first_line = from_first_line;
  }

  /// Runs the view, stopped through the fake clock; returns its exit status
  /// or error and sets `stdout_`.
  Result<int> Run() {
    console::ScopedOutputCapture capture;
    // A null wait makes a view that does not watch the run. The pointer leads into the fixture's
    // optional, which must stay untouched until Run returns.
    Logs view(*client_, settings_, waiter_, wait_ ? &*wait_ : nullptr,
              waiter_.ctx.get_token(), printer_);
    Result<int> result = view.Run();
    stdout_ = capture.Text();
    return result;
  }

  // Kept by the fixture as well as given to the client, so that tests can script replies and read
  // the recorded queries.
  std::shared_ptr<FakeLogService> service_ = std::make_shared<FakeLogService>();
  std::shared_ptr<api::Client> client_ = std::make_shared<api::Client>();
  FakePollWaiter waiter_;
  LogsSettings settings_;
  std::shared_ptr<Printer> printer_;
  std::optional<RunEndWatch> watch_;
  std::optional<LogWait> wait_;
  std::string stdout_;
};

// With a length of 0 and no follow there is nothing to fetch, so the length request stays the only
// one.
TEST_F(LogsTest, EmptyLogWithoutFollowPrintsNoValues) {
  service_->ServeLog(0);
  InitView(200, false);
  ASSERT_OK(Run());
  EXPECT_EQ(stdout_,
            "Print driver logs\nmeta: " + MetaJson(0, 0, 0) + "\nNo Values.\n");
  EXPECT_EQ(service_->queries, std::vector<PageQuery>{LengthQuery()});
}

TEST_F(LogsTest, PrintsTailThenClosesWithEmptyLine) {
  service_->ServeLog(3);
  InitView(2, false);
  ASSERT_OK(Run());
  EXPECT_EQ(stdout_,
            "Print driver logs\n"
            "meta: " +
                MetaJson(1, 3, 0) + "\n" + "meta: " + MetaJson(2, 3, 1) + "\n" +
                "line 1\nline 2\n"
                "\n");
}

TEST_F(LogsTest, FirstTailRequestStartsTailLinesBeforeTheEnd) {
  struct Case {
    const char* name;
    int64_t total;
    int64_t tail;
    PageQuery want;
  };
  const std::vector<Case> cases = {
      {"within first page", 1000, 200, Query(0, 800)},
      {"on a later page", 25000, 200, Query(2, 4800)},
      {"tail longer than log", 20, 50, Query(0, 0)},
      {"tail far longer than log", 20, INT64_MAX, Query(0, 0)},
      {"tail zero starts at the end", 1000, 0, Query(0, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    service_->ServeLog(c.total);
    InitView(c.tail, false);
    ASSERT_OK(Run());
    ASSERT_EQ(service_->queries.size(), 2u);
    EXPECT_EQ(service_->queries[1], c.want);
    EXPECT_TRUE(waiter_.waits.empty());
  }
}

TEST_F(LogsTest, LongTailIsFetchedPageByPageAndSlowPrinterPrintsAll) {
  // The tail starts at 35000 - 20000 = 15000, offset 5000 on page 1. That request brings the 5000
  // lines left on its page, the next a full page and the last the remaining 5000. Pauses lie
  // between tail pages only, so three pages make two.
  service_->ServeLog(35000);
  InitView(20000, false);
  SlowConsole console;
  // Set after InitView, which installs a default printer. Each write takes at least 10 ms, so the
  // full list of writes shows that Run does not return before the printer has written everything.
  printer_ = std::make_shared<defaultPrinter>(console.Writer());
  ASSERT_OK(Run());
  EXPECT_EQ(service_->queries,
            (std::vector<PageQuery>{LengthQuery(), Query(1, 5000), Query(2, 0),
                                    Query(3, 0)}));
  EXPECT_EQ(waiter_.waits,
            (std::vector<milliseconds>{kTailPagePause, kTailPagePause}));
  EXPECT_EQ(console.Writes(),
            (std::vector<std::string>{LogLines(15000, 5000) + "\n",
                                      LogLines(20000, 10000) + "\n",
                                      LogLines(30000, 5000) + "\n", "\n"}));
}

TEST_F(LogsTest, TailPageWithoutLinesOrPastTheEndEndsTail) {
  // Each reply would be followed by more requests if it did not end the
  // tail; the scripted service fails the test on any request past these.
  struct Case {
    const char* name;
    std::string page;
  };
  // A count of zero or less means no lines. In the last two rows position plus count does not fit
  // 64 bits (INT64_MAX - 2 plus 5, for one); such a sum must be taken as past the end and not wrap
  // to a negative number, which would keep the tail going.
  const std::vector<Case> cases = {
      {"count 0", PageReply(0, 35000, 15000)},
      {"negative count", PageReply(-5, 35000, 15000)},
      {"most negative count", PageReply(INT64_MIN, 35000, 15000)},
      {"position plus count past the 64-bit limit",
       PageReply(5, 35000, INT64_MAX - 2)},
      {"largest count and position", PageReply(INT64_MAX, INT64_MAX, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    service_->Script({PageReply(1, 35000, 0), c.page});
    InitView(20000, false);
    ASSERT_OK(Run());
    EXPECT_EQ(service_->queries.size(), 2u);
    EXPECT_TRUE(waiter_.waits.empty());
    // Cuts the head out of the scripted page. The output must end with that head, its line break
    // and the closing empty line, with no log lines between them.
    EXPECT_TRUE(
        stdout_.ends_with(c.page.substr(0, c.page.find('}') + 1) + "\n\n"))
        << stdout_;
  }
}

TEST_F(LogsTest, TailEndsWhenPagesAskedForReachTheEndWhateverTheMetaSays) {
  // A service that ignores the page asked for answers every one with the
  // same first lines; its meta never reaches the end, and the lines asked
  // for do on the fourth page.
  for (const int64_t position : {int64_t{0}, int64_t{-7}, INT64_MIN}) {
    SCOPED_TRACE(position);
    service_->queries.clear();
    service_->reply = [position](const PageQuery&, size_t index,
                                 const std::atomic<bool>*) {
      // Requests 0 to 4 are the length and the four tail pages. An error for one more ends a tail
      // that would otherwise run on, and the extra query then fails the comparison.
      if (index > 4) {
        return Result<http::HttpReply>(Error("asked for too often"));
      }
      return Result<http::HttpReply>(
          http::HttpReply{200, PageReply(3, 25000, position, LogLines(0, 3))});
    };
    InitView(30000, false);
    ASSERT_OK(Run());
    EXPECT_EQ(service_->queries,
              (std::vector<PageQuery>{LengthQuery(), Query(0, 0), Query(1, 0),
                                      Query(2, 0), Query(3, 0)}));
  }
}

TEST_F(LogsTest, FollowCountsNegativeCountAsNoLinesAndHoldsTheLimit) {
  // The next offset is the position modulo 10000 plus the lines received. Position 10007 without
  // lines gives offset 7 on the same page. Offset 1 plus INT64_MAX lines is more than a page, so
  // page 1 starts at 0. For position INT64_MAX the remainder 5807 is taken first and 5 added to
  // it, which gives 5812 without overflow.
  service_->Script({
      PageReply(1, 100, 0),              // length
      PageReply(-5, 100, 40),            // tail: no lines, ends it
      PageReply(-3, 100, 10007),         // no lines: same page, at 7
      PageReply(INT64_MAX, 100, 10001),  // more than the page: next page
      PageReply(5, 100, INT64_MAX),      // position at the limit
      PageReply(0, 100, 0),
  });
  InitView(60, true);
  // A pause comes before each follow request, so a stop in the fifth leaves four of them after the
  // length and the tail.
  waiter_.stop_at = 5;
  ASSERT_OK(Run());
  EXPECT_EQ(service_->queries,
            (std::vector<PageQuery>{LengthQuery(), Query(0, 40), Query(0, 40),
                                    Query(0, 7), Query(1, 0),
                                    Query(1, INT64_MAX % LogPageSize + 5)}));
}

TEST_F(LogsTest, FollowContinuesAfterTheLinesReceived) {
  // Offset 9990 plus 10 lines fills the page, so the next request is page 1, offset 0. The reply
  // at 20005 then gives offset 5 + 3 = 8, but the page stays 1: it moves on when a page is full
  // and is not taken from the position. The reply without lines leads back to offset 5.
  service_->Script({
      PageReply(1, 9990, 0),       // length
      PageReply(10, 9990, 9980),   // tail, reaches the end
      PageReply(10, 10000, 9990),  // fills the page: next page, offset 0
      PageReply(3, 20008, 20005),  // same page, after the 3 lines
      PageReply(0, 20008, 20005),  // no lines: same page, at the position
      PageReply(0, 20008, 20005),
  });
  InitView(10, true);
  waiter_.stop_at = 5;
  ASSERT_OK(Run());
  EXPECT_EQ(
      service_->queries,
      (std::vector<PageQuery>{LengthQuery(), Query(0, 9980), Query(0, 9990),
                              Query(1, 0), Query(1, 8), Query(1, 5)}));
  // The first pause of following has its own length; the later ones are all the regular interval.
  // The fifth is the one the stop comes in.
  EXPECT_EQ(waiter_.waits,
            (std::vector<milliseconds>{kFollowFirstDelay, kFollowInterval,
                                       kFollowInterval, kFollowInterval,
                                       kFollowInterval}));
  EXPECT_EQ(stdout_,
            "Print driver logs\n"
            "meta: " +
                MetaJson(1, 9990, 0) + "\n" +
                "meta: " + MetaJson(10, 9990, 9980) + "\n" +
                "meta: " + MetaJson(10, 10000, 9990) + "\n" +
                "meta: " + MetaJson(3, 20008, 20005) + "\n" +
                "meta: " + MetaJson(0, 20008, 20005) + "\n" +
                "meta: " + MetaJson(0, 20008, 20005) + "\n" +
                "stop follow logs\n"
                "\n");
}

// Waiting for the run's end: once a poll reads it ended, the pages the
// service still holds are asked for without a pause until one brings none,
// then once more after a pause; at most 10 of them.
TEST_F(LogsTest, WaitedFollowDrainsTheLogAfterTheRunsEnd) {
  struct Case {
    std::string name;
    std::vector<std::string> drain_pages;  // none: each brings a line
    std::string tail;                      // of the output, after the last page
  };
  const std::string ended =
      "作业运行【jr-1】未成功结束，状态：【FAILED】，原因：boom\n";
  const std::vector<Case> cases = {
      {"complete",
       {PageReply(1, 3, 2, "c"), PageReply(0, 3, 3), PageReply(0, 3, 3)},
       "\n" + ended},
      {"endless", {}, "日志可能不完整\n\n" + ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    // The log is empty when its length is asked for, so no tail is fetched and request 1 is
    // already the first follow poll. It brings two lines, and the run then reads as FAILED. From
    // request 2 on the view is draining the log.
    service_->reply = [&c](
                          const PageQuery&, size_t index,
                          const std::atomic<bool>*) -> Result<http::HttpReply> {
      if (index == 0) {
        return http::HttpReply{200, PageReply(0, 0, 0)};  // length
      }
      if (index == 1) {
        return http::HttpReply{200, PageReply(2, 2, 0, "a\nb")};
      }
      const size_t drain = index - 2;
      if (drain < c.drain_pages.size()) {
        return http::HttpReply{200, c.drain_pages[drain]};
      }
      // In the endless case each drain page holds one new line, placed after the two already sent:
      // the first at position 2, the second at 3, and so on. No page comes back empty, so the
      // limit on requests has to end it.
      const auto position = static_cast<int64_t>(drain) + 2;
      return http::HttpReply{200, PageReply(1, position + 1, position, "x")};
    };
    // Follow is off here: waiting for the run's end makes the view follow by itself.
    InitView(200, false);
    waiter_.waits.clear();
    WaitForTheRun(
        [](const std::atomic<bool>*) {
          return RunRead{RunRead::Kind::kRead, {"FAILED", "", "boom"}, {}};
        },
        std::nullopt, false);
    const Result<int> status = Run();
    ASSERT_OK(status);
    EXPECT_EQ(status.value(), kExitRunNotSucceeded);
    // The complete log takes three requests: line "c", a page without lines, and the second look
    // after the pause. The endless one uses up the limit and never pauses, which is why
    // kDrainPause is expected in the first case only.
    const size_t drains = c.drain_pages.empty() ? kMaxDrainRequests : 3;
    EXPECT_EQ(service_->queries.size(), 2 + drains);
    std::vector<milliseconds> want_waits = {kFollowFirstDelay};
    if (!c.drain_pages.empty()) {
      want_waits.push_back(kDrainPause);
    }
    EXPECT_EQ(waiter_.waits, want_waits);
    EXPECT_TRUE(stdout_.ends_with(c.tail)) << stdout_;
    EXPECT_NE(stdout_.find("Get JobRunId: 【jr-1】 Status: 【FAILED】\n"),
              std::string::npos);
  }
}

// How a follow that waits for the run ends: each way has its own exit
// status, closing line and schedule of pauses and requests. The log has 5
// lines, all in the tail; each follow poll asks for line 5 again.
TEST_F(LogsTest, WaitedFollowEndsAsTheWaitEnds) {
  const RunRead running{RunRead::Kind::kRead, {"RUNNING", "", ""}, {}};
  // The readers refer to these locals, which must therefore outlive the cases and every Run below.
  const RunReader read_running = [&](const std::atomic<bool>*) {
    return running;
  };
  const RunRead succeeded{RunRead::Kind::kRead, {"SUCCEEDED", "t", ""}, {}};
  const std::string shown = "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n";
  const std::string stopped =
      "已停止等待：作业运行【jr-1】仍未结束，状态：【RUNNING】。"
      "继续等待：resume\n";
  struct Case {
    const char* name;
    RunReader read;
    std::optional<std::chrono::seconds> timeout;
    bool from_first_line = false;
    // Waits are numbered from 1 and requests from 0. As 0 means never in both fields, the very
    // first request of a view cannot be made to hang.
    size_t interrupt_at_wait = 0;  // 0: never
    size_t hang_at_request = 0;    // interrupted in flight; 0: never
    size_t stop_at_wait = 100;
    std::vector<PageQuery> want_queries;
    std::vector<milliseconds> want_waits;
    std::string want_error;  // else success
    int want_status = 0;
    std::string want_end;  // of the output
  };
  const std::vector<PageQuery> two_polls = {LengthQuery(), Query(0, 0),
                                            Query(0, 5), Query(0, 5)};
  const std::vector<PageQuery> one_poll = {LengthQuery(), Query(0, 0),
                                           Query(0, 5)};
  // Fields a case leaves out keep their defaults. In the time-out case the pauses are 1 s and 3 s,
  // so 1 s of the 5 s is left for the third, and no request follows it. The closing line names the
  // last state read: RUNNING once a poll has read the run, UNKNOWN if the wait ends before that.
  const std::vector<Case> cases = {
      {.name = "time-out caps the last pause",
       .read = read_running,
       .timeout = std::chrono::seconds(5),
       .want_queries = two_polls,
       .want_waits = {kFollowFirstDelay, kFollowInterval, milliseconds(1000)},
       .want_status = kExitWaitTimedOut,
       .want_end = "meta: " + MetaJson(0, 5, 5) + "\n\n" +
                   "等待超时：作业运行【jr-1】仍未结束，状态：【RUNNING】。"
                   "继续等待：resume\n"},
      {.name = "interrupt in a pause",
       .read = read_running,
       .interrupt_at_wait = 2,
       .want_queries = one_poll,
       .want_waits = {kFollowFirstDelay, kFollowInterval},
       .want_status = kExitWaitInterrupted,
       .want_end = shown + "\n" + stopped},
      {.name = "interrupt in a page request",
       .read = read_running,
       .hang_at_request = 2,
       .want_queries = one_poll,
       .want_waits = {kFollowFirstDelay},
       .want_status = kExitWaitInterrupted,
       .want_end = "meta: " + MetaJson(5, 5, 0) + "\n" + LogLines(0, 5) +
                   "\n\n" +
                   "已停止等待：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。"
                   "继续等待：resume\n"},
      {.name = "termination in the run's read",
       .read =
           [&](const std::atomic<bool>*) {
             // The signal arrives while the run is being read, so the RUNNING returned next is not
             // taken up: no status line is printed and the closing line says UNKNOWN.
             SendInterrupt(StopKind::kTermination);
             return running;
           },
       .want_queries = one_poll,
       .want_waits = {kFollowFirstDelay},
       .want_status = kExitWaitTerminated,
       .want_end = "\n已停止等待：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。"
                   "继续等待：resume\n"},
      {.name = "interrupt in the tail ends the wait unfollowed",
       .read = read_running,
       .hang_at_request = 1,
       .want_queries = {LengthQuery(), Query(0, 0)},
       .want_waits = {},
       .want_status = kExitWaitInterrupted,
       .want_end = "meta: " + MetaJson(1, 5, 0) + "\n\n" +
                   "已停止等待：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。"
                   "继续等待：resume\n"},
      {.name = "stop",
       .read = read_running,
       .stop_at_wait = 2,
       .want_queries = one_poll,
       .want_waits = {kFollowFirstDelay, kFollowInterval},
       .want_status = kExitWaitInterrupted,
       .want_end = shown + "stop follow logs\n\n"},
      {.name = "refused read fails the view",
       .read =
           [](const std::atomic<bool>*) {
             // A refused read is not tried again. It makes Run return its error in place of an
             // exit status, yet the printer still closes its output.
             return RunRead{RunRead::Kind::kRefused, {}, Error("refused")};
           },
       .want_queries = one_poll,
       .want_waits = {kFollowFirstDelay},
       .want_error = "refused",
       // The last meta may come before or after the tail's lines; the
       // printer's closing line ends the output either way.
       .want_end = "\n\n"},
      {.name = "from the first line, without length request or tail",
       .read = [&](const std::atomic<bool>*) { return succeeded; },
       .from_first_line = true,
       .want_queries = {Query(0, 0), Query(0, 5), Query(0, 5)},
       .want_waits = {kFollowFirstDelay, kDrainPause},
       .want_status = kExitRunSucceeded,
       .want_end = "\n作业运行【jr-1】已结束，状态：【SUCCEEDED】\n"},
      {.name = "interrupt in the drain ends the wait as interrupted",
       .read = [&](const std::atomic<bool>*) { return succeeded; },
       .from_first_line = true,
       .hang_at_request = 1,
       .want_queries = {Query(0, 0), Query(0, 5)},
       .want_waits = {kFollowFirstDelay},
       .want_status = kExitWaitInterrupted,
       .want_end = "日志可能不完整\n\n"
                   "已停止等待：作业运行【jr-1】仍未结束，状态：【SUCCEEDED】。"
                   "继续等待：resume\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    waiter_.waits.clear();
    service_->reply =
        [&c](const PageQuery& query, size_t index,
             const std::atomic<bool>* cancel) -> Result<http::HttpReply> {
      if (c.hang_at_request != 0 && index == c.hang_at_request) {
        // The signal is sent from inside the request, which then hangs. It ends early only if the
        // view notices the signal and sets the cancel flag; otherwise the helper reports a
        // failure.
        SendInterrupt();
        return HangUntilCancelled(cancel);
      }
      return http::HttpReply{200, PageOfLog(5, query)};
    };
    InitView(200, false);
    WaitForTheRun(c.read, c.timeout, c.from_first_line);
    // Both limits are set for every case, since the waiter is shared and a value from the case
    // before would still apply.
    waiter_.interrupt_at = c.interrupt_at_wait;
    waiter_.stop_at = c.stop_at_wait;
    const Result<int> result = Run();
    // An expected error is compared by its text and a success by "<ok>", so a case that fails for
    // another reason is caught here. The status is looked at only after a success, as value() has
    // no meaning for an error.
    EXPECT_EQ(ErrorText(result), c.want_error.empty() ? "<ok>" : c.want_error);
    if (result.ok()) {
      EXPECT_EQ(result.value(), c.want_status);
    }
    EXPECT_EQ(service_->queries, c.want_queries);
    EXPECT_EQ(waiter_.waits, c.want_waits);
    EXPECT_TRUE(stdout_.starts_with("Print driver logs\nmeta: "));
    EXPECT_TRUE(stdout_.ends_with(c.want_end)) << stdout_;
  }
}

TEST_F(LogsTest, TimeOutEndsThePageRequestInFlight) {
  // The follow's first page, 1 s into a 2 s wait, never comes: the second
  // left is real time, and the fake clock moves on by it, at least to the
  // deadline that cut the request (the watchdog's second began before the
  // request did). Past the deadline the run is not read.
  const auto deadline = waiter_.now + std::chrono::seconds(2);
  service_->reply =
      [this, deadline](
          const PageQuery& query, size_t index,
          const std::atomic<bool>* cancel) -> Result<http::HttpReply> {
    // Request 2 is the first follow poll, after the length and the tail.
    if (index == 2) {
      const auto from = std::chrono::steady_clock::now();
      Result<http::HttpReply> hung = HangUntilCancelled(cancel);
      waiter_.now = std::max(
          waiter_.now + (std::chrono::steady_clock::now() - from), deadline);
      return hung;
    }
    return http::HttpReply{200, PageOfLog(5, query)};
  };
  InitView(200, false);
  WaitForTheRun(
      [](const std::atomic<bool>*) {
        return RunRead{RunRead::Kind::kRead, {"RUNNING", "", ""}, {}};
      },
      std::chrono::seconds(2), false);
  const auto start = std::chrono::steady_clock::now();
  const Result<int> result = Run();
  // The hanging helper gives up by itself after 5000 sleeps of at least 1 ms. Less than 5 s of
  // real time therefore shows that the time-out cut the request short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_OK(result);
  EXPECT_EQ(result.value(), kExitWaitTimedOut);
  EXPECT_EQ(service_->queries,
            (std::vector<PageQuery>{LengthQuery(), Query(0, 0), Query(0, 5)}));
  EXPECT_TRUE(stdout_.ends_with(
      "等待超时：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。继续等待："
      "resume\n"))
      << stdout_;
}

TEST_F(LogsTest, FollowOfEmptyLogStartsAtTheBeginning) {
  // Both replies report an empty log: the first answers the length request, the second the only
  // follow poll. The stop in the second wait ends the view before a third request, which would
  // fail the test.
  service_->Script({PageReply(0, 0, 0), PageReply(0, 0, 0)});
  InitView(200, true);
  waiter_.stop_at = 2;
  ASSERT_OK(Run());
  EXPECT_EQ(service_->queries,
            (std::vector<PageQuery>{LengthQuery(), Query(0, 0)}));
  // "No Values." belongs to a view that does not follow; here lines may still arrive.
  EXPECT_EQ(stdout_.find("No Values."), std::string::npos);
}

TEST_F(LogsTest, InterruptWhileFollowingEndsQuietly) {
  struct Case {
    const char* name;
    bool during_request;  // else during the wait before the next request
  };
  for (const Case& c :
       {Case{"request in flight", true}, Case{"between requests", false}}) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    waiter_.waits.clear();
    service_->reply =
        [&c](const PageQuery&, size_t index,
             const std::atomic<bool>* cancel) -> Result<http::HttpReply> {
      // Request 3 is the second follow poll. In the other case the signal comes in the third wait,
      // the one after that poll, so both ways end with four requests.
      if (c.during_request && index == 3) {
        SendInterrupt();
        return HangUntilCancelled(cancel);
      }
      // The length and tail replies claim five lines and the polls none, so the follow stays where
      // it is until the interrupt.
      return http::HttpReply{200, PageReply(index < 2 ? 5 : 0, 5, 0)};
    };
    InitView(200, true);
    waiter_.interrupt_at = c.during_request ? 0 : 3;
    ASSERT_OK(Run());
    EXPECT_EQ(service_->queries.size(), 4u);
    // That line belongs to a stop through the token. Ctrl-C leaves only the printer's closing
    // empty line, and Run still succeeds.
    EXPECT_EQ(stdout_.find("stop follow logs"), std::string::npos);
    EXPECT_TRUE(stdout_.ends_with("\n\n")) << stdout_;
  }
}

TEST_F(LogsTest, TailEndedEarlyFollowsFromTheLengthOfTheLogUnlessInterrupted) {
  enum class Ending {
    kInterrupted,
    kTerminated,
    kTransportError,
    kUndecodable
  };
  struct Case {
    const char* name;
    Ending ending;
    bool follow;
    bool want_follow;
  };
  const std::vector<Case> cases = {
      {"interrupted, no follow", Ending::kInterrupted, false, false},
      {"interrupted ends the whole view", Ending::kInterrupted, true, false},
      {"terminated ends the whole view", Ending::kTerminated, true, false},
      {"transport error", Ending::kTransportError, true, true},
      {"undecodable page", Ending::kUndecodable, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->queries.clear();
    waiter_.waits.clear();
    // 35000 lines with a tail of 20000: the second page of the tail fails.
    service_->reply =
        [&c](const PageQuery& query, size_t index,
             const std::atomic<bool>* cancel) -> Result<http::HttpReply> {
      // Request 2 is the second tail page. All others are answered from the log, so the view is
      // free to go on if it chooses to.
      if (index != 2) {
        return http::HttpReply{200, PageOfLog(35000, query)};
      }
      switch (c.ending) {
        case Ending::kInterrupted:
          SendInterrupt();
          return HangUntilCancelled(cancel);
        case Ending::kTerminated:
          SendInterrupt(StopKind::kTermination);
          return HangUntilCancelled(cancel);
        case Ending::kTransportError:
          return Error("connection reset");
        case Ending::kUndecodable:
          // The body holds no closing brace and so no head to decode. That makes the page fail in
          // the split, after the transport itself has succeeded.
          return http::HttpReply{502, "Bad Gateway"};
      }
      return Error("unreachable");
    };
    InitView(20000, c.follow);
    // One pause in the tail, then two waits of following.
    waiter_.stop_at = 3;
    // A tail that breaks off does not fail the view, neither by a signal nor by a bad page.
    ASSERT_OK(Run());
    std::vector<PageQuery> want = {LengthQuery(), Query(1, 5000), Query(2, 0)};
    if (c.want_follow) {
      want.push_back(Query(3, 5000));
    }
    EXPECT_EQ(service_->queries, want);
    EXPECT_TRUE(stdout_.ends_with("\n\n")) << stdout_;
  }
}

TEST_F(LogsTest, FailedLengthRequestFailsTheView) {
  struct Case {
    const char* name;
    Result<http::HttpReply> reply;
    std::string want_stdout;
    std::string want_error;
  };
  // A failure here ends the view with an error, unlike one in the tail, because the starting line
  // is worked out from the length. The output stops after the lines already printed, without the
  // closing empty line. In the second case the empty head is printed before decoding fails.
  const std::vector<Case> cases = {
      {"transport error", Error("connection refused"), "Print driver logs\n",
       "connection refused"},
      {"reply without a closing brace", http::HttpReply{200, "no meta here"},
       "Print driver logs\nmeta: \n",
       "parse error at line 1, column 1: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_->reply = [&c](const PageQuery&, size_t, const std::atomic<bool>*) {
      return c.reply;
    };
    // Follow is on, which shows that a failed length request is not passed over to start
    // following.
    InitView(200, true);
    EXPECT_EQ(ErrorText(Run()), c.want_error);
    EXPECT_EQ(stdout_, c.want_stdout);
  }
}

}  // namespace
}  // namespace cirrun::engines::spark
