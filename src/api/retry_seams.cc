// What the pause between two attempts of a request draws on: a random
// source and a sleeper.
#include "api/retry_seams.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace cirrun::api {

namespace {

// As often as a request in flight looks at its flag: an interrupt ends a
// pause as promptly as it ends a request.
constexpr std::chrono::milliseconds kTick{50};

}  // namespace

std::chrono::milliseconds RealRetryRandom::UpTo(
    std::chrono::milliseconds most) {
  if (!engine_) {
    engine_.emplace(std::random_device()());
  }
  std::uniform_int_distribution<int64_t> draw(0, most.count());
  return std::chrono::milliseconds(draw(*engine_));
}

PauseEnd RealRetryPauser::Pause(std::chrono::milliseconds pause,
                                const std::atomic<bool>* cancel) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + pause;
  while (true) {
    if (cancel != nullptr && cancel->load()) {
      return PauseEnd::kCancelled;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return PauseEnd::kElapsed;
    }
    // Without a flag to watch, one sleep does: nothing can end it early.
    std::this_thread::sleep_for(
        cancel == nullptr ? deadline - now
                          : std::min<Clock::duration>(kTick, deadline - now));
  }
}

}  // namespace cirrun::api
