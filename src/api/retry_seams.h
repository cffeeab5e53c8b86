// What the pause between two attempts of a request draws on: a random
// source and a sleeper, seams so that tests neither sleep nor guess.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <random>

namespace cirrun::api {

/// Where the random part of a pause comes from.
class RetryRandom {
 public:
  virtual ~RetryRandom() = default;
  /// A time from 0 to `most`, both included, each millisecond equally
  /// likely.
  virtual std::chrono::milliseconds UpTo(std::chrono::milliseconds most) = 0;
};

/// A generator seeded once from the system's source, when first asked:
/// a run that never retries pays nothing for it.
class RealRetryRandom : public RetryRandom {
 public:
  std::chrono::milliseconds UpTo(std::chrono::milliseconds most) override;

 private:
  std::optional<std::mt19937_64> engine_;
};

/// How a pause ended.
enum class PauseEnd { kElapsed, kCancelled };

/// Waits between two attempts.
class RetryPauser {
 public:
  virtual ~RetryPauser() = default;
  /// Waits `pause`; ends at once with kCancelled when `cancel` is given
  /// and is or becomes true.
  virtual PauseEnd Pause(std::chrono::milliseconds pause,
                         const std::atomic<bool>* cancel) = 0;
};

/// Sleeps on the steady clock, looking at the cancel flag every 50 ms.
class RealRetryPauser : public RetryPauser {
 public:
  PauseEnd Pause(std::chrono::milliseconds pause,
                 const std::atomic<bool>* cancel) override;
};

}  // namespace cirrun::api
