// A request bounded by a deadline and by a further interrupt.
#include "engines/waiting/bounded_call.h"

#include <stop_token>
#include <thread>

#include "engines/waiting/interrupt_signals.h"

namespace cirrun::engines {

Error CallWithinBound(
    std::chrono::milliseconds bound,
    const std::function<Error(const std::atomic<bool>* cancel)>& call) {
  // A fresh watch forgets the signal that stopped the wait, so only a
  // further one cuts the request short.
  const InterruptWatch interrupt;
  Error error;
  CallCancelledAfter(
      bound, interrupt.CancelFlag(),
      [&](const std::atomic<bool>* cancel) { error = call(cancel); });
  return error;
}

void CallCancelledAfter(
    std::chrono::milliseconds bound, const std::atomic<bool>* source,
    const std::function<void(const std::atomic<bool>* cancel)>& call) {
  std::atomic<bool> give_up{false};
  const auto end = std::chrono::steady_clock::now() + bound;
  std::jthread watchdog([&](const std::stop_token& stop) {
    while (!stop.stop_requested() && (source == nullptr || !source->load())) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds(0)) {
        break;
      }
      WaitForInterrupt(left);
    }
    give_up.store(true);
  });
  call(&give_up);
  watchdog.request_stop();
  WakeInterruptWait();
}

}  // namespace cirrun::engines
