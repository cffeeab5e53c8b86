// The --timeout deadline ends a read in flight, and that read counts as no
// failed read of the wait.
#include "engines/waiting/deadline_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "console/output.h"
#include "engines/fake_waiter.h"

namespace cirrun::engines {
namespace {

using std::chrono::milliseconds;
using Steady = std::chrono::steady_clock;

// A read that hangs until it is cancelled (a silent service, a stalled
// connect), or fails on its own after a minute so that a missing cancel
// fails the test instead of hanging it.
RunRead HangsUntilCancelled(const std::atomic<bool>* cancel) {
  const auto give_up = Steady::now() + std::chrono::minutes(1);
  while (!cancel->load() && Steady::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  return {RunRead::Kind::kFailed, {}, Error("request cancelled")};
}

struct Waited {
  Result<int> status = 0;
  std::string output;
  milliseconds took{};
};

// Waits for "jr-1" on `waiter` with `timeout`: the first `failures` reads
// fail at once, the next one hangs.
Waited WaitWithHangingRead(FakeWaiter& waiter, int failures,
                           std::chrono::seconds timeout) {
  RunEndWatch watch("jr-1", "resume jr-1", WaitLinesFor(OutputFormat::kText));
  const WaitDeadline deadline(waiter, timeout);
  const auto deadline_at = waiter.now + timeout;
  int reads = 0;
  const RunReader read = [&](const std::atomic<bool>* cancel) {
    if (reads++ < failures) {
      return RunRead{RunRead::Kind::kFailed, {}, Error("down")};
    }
    // The fake clock moves on by the real time the read hung, at least to
    // the deadline that cut it (the watchdog's count began before the read
    // did).
    const auto hung_from = Steady::now();
    RunRead hung = HangsUntilCancelled(cancel);
    waiter.now =
        std::max(waiter.now + (Steady::now() - hung_from), deadline_at);
    return hung;
  };
  console::ScopedOutputCapture capture;
  const auto start = Steady::now();
  Waited waited;
  waited.status =
      WaitForRunEnd(watch, ReadBefore(deadline, read), waiter, deadline);
  waited.took = std::chrono::duration_cast<milliseconds>(Steady::now() - start);
  waited.output = capture.Text();
  return waited;
}

TEST(DeadlineReadTest, TheDeadlineEndsTheReadInFlight) {
  // The fake clock reaches the hanging read 1 s into a 2 s wait: the second
  // left is real time.
  FakeWaiter waiter;
  const Waited waited = WaitWithHangingRead(waiter, 0, std::chrono::seconds(2));
  EXPECT_EQ(waited.status.value(), kExitWaitTimedOut);
  EXPECT_GE(waited.took, milliseconds(900));
  EXPECT_LT(waited.took, milliseconds(5000));
  EXPECT_EQ(waited.output,
            "等待超时：作业运行【jr-1】仍未结束，状态：【UNKNOWN】。继续等待："
            "resume jr-1\n");
}

TEST(DeadlineReadTest, AReadTheDeadlineEndsIsNoFifthFailure) {
  // Four failures in a row: 1 + 1.5 + 2.25 + 3.375 s of pauses, then the
  // fifth read starts 13.125 s in and hangs until the 14 s deadline.
  FakeWaiter waiter;
  const Waited waited =
      WaitWithHangingRead(waiter, 4, std::chrono::seconds(14));
  EXPECT_EQ(waited.status.value(), kExitWaitTimedOut);
  EXPECT_LT(waited.took, milliseconds(5000));
}

TEST(DeadlineReadTest, WithoutATimeoutTheReadIsLeftAsItIs) {
  FakeWaiter waiter;
  const WaitDeadline deadline(waiter, std::nullopt);
  const std::atomic<bool> raised{true};
  const RunRead read = ReadBefore(deadline, HangsUntilCancelled)(&raised);
  EXPECT_EQ(read.error.message(), "request cancelled");
}

}  // namespace
}  // namespace cirrun::engines
