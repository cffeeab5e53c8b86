// A wait's read that its deadline ends in flight.
#include "engines/waiting/deadline_read.h"

#include <utility>

#include "engines/waiting/bounded_call.h"

namespace cirrun::engines {

void CallBeforeDeadline(
    const WaitDeadline& deadline, const std::atomic<bool>* source,
    const std::function<void(const std::atomic<bool>* cancel)>& request) {
  if (!deadline.Bounded()) {
    request(source);
    return;
  }
  // The time left is read on the wait's clock, on this thread; the
  // watchdog counts it down on the steady clock.
  CallCancelledAfter(deadline.Cap(std::chrono::milliseconds::max()), source,
                     request);
}

RunReader ReadBefore(const WaitDeadline& deadline, RunReader read) {
  if (!deadline.Bounded()) {
    return read;
  }
  return [&deadline, read = std::move(read)](const std::atomic<bool>* cancel) {
    RunRead got;
    CallBeforeDeadline(deadline, cancel, [&](const std::atomic<bool>* either) {
      got = read(either);
    });
    return got;
  };
}

}  // namespace cirrun::engines
