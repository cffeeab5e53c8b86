#include "engines/waiting/bounded_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engines/send_interrupt.h"
#include "engines/waiting/interrupt_signals.h"

namespace cirrun::engines {
namespace {

using std::chrono::milliseconds;

// Far beyond any wait the cases expect: a flag still down after it means
// nothing raised it.
constexpr milliseconds kLongBound{60000};

// A request that only ends when it is cancelled, or fails on its own after
// kLongBound so that a missing cancel fails the test instead of hanging it.
Error UntilCancelled(const std::atomic<bool>* cancel) {
  const auto give_up = std::chrono::steady_clock::now() + kLongBound;
  while (!cancel->load()) {
    if (std::chrono::steady_clock::now() > give_up) {
      return Error("never cancelled");
    }
    std::this_thread::sleep_for(milliseconds(1));
  }
  return Error("cancelled");
}

TEST(CallWithinBoundTest, TheBoundCancelsTheCall) {
  EXPECT_EQ(CallWithinBound(milliseconds(20), UntilCancelled).message(),
            "cancelled");
}

TEST(CallWithinBoundTest, OnlyASignalAfterTheStartCancelsTheCall) {
  const InterruptWatch wait;
  SendInterrupt();
  ASSERT_TRUE(wait.Arrived());
  // The signal that stopped the wait has gone before the call begins.
  const Error error =
      CallWithinBound(kLongBound, [](const std::atomic<bool>* cancel) {
        if (cancel->load()) {
          return Error("cancelled at the start");
        }
        SendInterrupt(StopKind::kTermination);
        return UntilCancelled(cancel);
      });
  EXPECT_EQ(error.message(), "cancelled");
}

TEST(CallWithinBoundTest, ACallThatEndsInTimeKeepsItsResult) {
  EXPECT_TRUE(CallWithinBound(kLongBound, [](const std::atomic<bool>*) {
                return Error();
              }).ok());
}

}  // namespace
}  // namespace cirrun::engines
