// A pauser that records its pauses and returns at once, and a random
// source that always gives the same share of what it may.
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "api/retry_seams.h"

namespace cirrun::api::testing {

class FakeRetryPauser : public RetryPauser {
 public:
  PauseEnd Pause(std::chrono::milliseconds pause,
                 const std::atomic<bool>* cancel) override {
    pauses.push_back(pause);
    if (during) {
      during();
    }
    return cancel != nullptr && cancel->load() ? PauseEnd::kCancelled
                                               : PauseEnd::kElapsed;
  }

  std::vector<std::chrono::milliseconds> pauses;
  /// Runs inside each pause (an interrupt arriving, say).
  std::function<void()> during;
};

class FixedRetryRandom : public RetryRandom {
 public:
  /// Gives `share` (0 to 1) of the most it may.
  explicit FixedRetryRandom(double share = 1.0) : share_(share) {}
  std::chrono::milliseconds UpTo(std::chrono::milliseconds most) override {
    return std::chrono::milliseconds(
        std::llround(static_cast<double>(most.count()) * share_));
  }

 private:
  double share_;
};

}  // namespace cirrun::api::testing
