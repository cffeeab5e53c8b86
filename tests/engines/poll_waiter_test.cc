#include "engines/waiting/poll_waiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "engines/send_interrupt.h"
#include "engines/waiting/interrupt_signals.h"

namespace cirrun::engines {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Long enough that a wait ending early can only have been woken.
constexpr milliseconds kLongWait{10000};

TEST(RealPollWaiterTest, EndsWhenTimeIsUp) {
  const InterruptWatch interrupt;
  RealPollWaiter waiter;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(waiter.WaitFor(milliseconds(30), std::stop_token(), interrupt),
            WakeReason::kTimeUp);
  EXPECT_GE(Clock::now() - start, milliseconds(30));
}

TEST(RealPollWaiterTest, StopFromAnotherThreadEndsWaitEarly) {
  const InterruptWatch interrupt;
  RealPollWaiter waiter;
  // Repeated because the wait may end while the stopping thread is still
  // inside the wake-up: ending the wait must then neither hang nor crash.
  for (int round = 0; round < 100; ++round) {
    std::stop_source stop;
    std::thread stopper([&] {
      std::this_thread::sleep_for(milliseconds(2));
      stop.request_stop();
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(waiter.WaitFor(kLongWait, stop.get_token(), interrupt),
              WakeReason::kStopped);
    EXPECT_LT(Clock::now() - start, kLongWait / 2);
    stopper.join();
  }
}

TEST(RealPollWaiterTest, SignalEndsWaitEarlyAndSetsCancelFlag) {
  for (const StopKind kind : {StopKind::kInterrupt, StopKind::kTermination}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const InterruptWatch interrupt;
    EXPECT_FALSE(interrupt.Arrived());
    RealPollWaiter waiter;
    // From another thread, so the wake-up must come through the watch and
    // not through this thread's own interrupted sleep.
    std::thread signaller([kind] {
      std::this_thread::sleep_for(milliseconds(20));
      SendInterrupt(kind);
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(waiter.WaitFor(kLongWait, std::stop_token(), interrupt),
              WakeReason::kInterrupted);
    EXPECT_LT(Clock::now() - start, kLongWait / 2);
    signaller.join();
    EXPECT_TRUE(interrupt.CancelFlag()->load());
    EXPECT_EQ(interrupt.Kind(), kind == StopKind::kInterrupt
                                    ? InterruptKind::kInterrupt
                                    : InterruptKind::kTermination);
  }
}

TEST(InterruptWatchTest, NewWatchForgetsEarlierSignals) {
  {
    const InterruptWatch first;
    SendInterrupt();
    EXPECT_TRUE(first.Arrived());
  }
  const InterruptWatch second;
  EXPECT_FALSE(second.Arrived());
  EXPECT_FALSE(second.CancelFlag()->load());
}

}  // namespace
}  // namespace cirrun::engines
