// The first interrupt's time, kept where a signal handler may write it.
#include "console/interrupted_output.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace cirrun::console {
namespace {

using Clock = std::chrono::steady_clock;

// Ticks of the steady clock at the first interrupt; 0 while there was none.
// A signal handler writes it, so it must be a lock-free atomic.
std::atomic<int64_t> interrupted_at{0};
std::atomic<int64_t> patience_ms{kInterruptedOutputPatience.count()};
static_assert(std::atomic<int64_t>::is_always_lock_free);

}  // namespace

void NoteInterrupt() {
  // The monotonic clock is read through clock_gettime, which a signal
  // handler may call. A clock that reads 0 would look like no interrupt.
  const int64_t now =
      std::max<int64_t>(1, Clock::now().time_since_epoch().count());
  int64_t none = 0;
  interrupted_at.compare_exchange_strong(none, now);
}

std::optional<Clock::time_point> InterruptedOutputDeadline() {
  const int64_t at = interrupted_at.load();
  if (at == 0) {
    return std::nullopt;
  }
  return Clock::time_point(Clock::duration(at)) +
         std::chrono::milliseconds(patience_ms.load());
}

void SetInterruptedOutputPatience(std::chrono::milliseconds patience) {
  patience_ms = patience.count();
}

void ForgetInterrupt() { interrupted_at = 0; }

}  // namespace cirrun::console
