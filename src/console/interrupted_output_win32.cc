// Anonymous pipes can neither wait for room nor write without blocking, and
// a console holds its writers while the user selects text; so a watcher
// thread cancels a write still blocked once the patience after an interrupt
// is over.
#include "console/interrupted_output_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "console/interrupted_output.h"

namespace cirrun::console {
namespace {

using Clock = std::chrono::steady_clock;

// How often the watcher looks at a write in progress; also the least time a
// write begun after the patience is over has to go through.
constexpr std::chrono::milliseconds kWatchTick{50};

// The write in progress. Only trivially destructible members: the watcher
// keeps using it while static objects are destroyed at exit.
struct WriteInProgress {
  SRWLOCK lock = SRWLOCK_INIT;
  HANDLE writer = nullptr;  // the writing thread; null when none writes
  Clock::time_point started;
};

WriteInProgress current;
HANDLE write_started = nullptr;  // auto-reset: wakes the watcher

bool IsOverdue(Clock::time_point started) {
  const auto deadline = InterruptedOutputDeadline();
  return deadline.has_value() &&
         Clock::now() >= std::max(*deadline, started + kWatchTick);
}

// Waits a tick, then cancels the write in progress if it is overdue (again
// on every tick: a cancel that lands between two calls finds no I/O).
// Returns whether a write is still in progress.
bool WatchOneTick() {
  Sleep(static_cast<DWORD>(kWatchTick.count()));
  AcquireSRWLockExclusive(&current.lock);
  const bool writing = current.writer != nullptr;
  if (writing && IsOverdue(current.started)) {
    CancelSynchronousIo(current.writer);
  }
  ReleaseSRWLockExclusive(&current.lock);
  return writing;
}

DWORD WINAPI WatchWrites(void* /*unused*/) {
  for (;;) {
    WaitForSingleObject(write_started, INFINITE);
    while (WatchOneTick()) {
    }
  }
}

// Starts the watcher at the first write. Without it, writes block as long
// as the reader lets them.
bool StartWatcherOnce() {
  static const bool started = [] {
    write_started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (write_started == nullptr) {
      return false;
    }
    const HANDLE thread =
        CreateThread(nullptr, 0, WatchWrites, nullptr, 0, nullptr);
    if (thread == nullptr) {
      return false;
    }
    CloseHandle(thread);
    return true;
  }();
  return started;
}

// A handle to the calling thread that another thread may cancel the I/O
// of; opened once per thread (few threads write).
HANDLE ThisThreadForCancelling() {
  thread_local const HANDLE thread =
      OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId());
  return thread;
}

}  // namespace

CancellableWrite::CancellableWrite() {
  if (!StartWatcherOnce()) {
    return;
  }
  AcquireSRWLockExclusive(&current.lock);
  current.writer = ThisThreadForCancelling();
  current.started = Clock::now();
  ReleaseSRWLockExclusive(&current.lock);
  SetEvent(write_started);
}

// Under the lock, so that no cancel reaches this thread once it has moved
// on to other I/O.
CancellableWrite::~CancellableWrite() {
  AcquireSRWLockExclusive(&current.lock);
  current.writer = nullptr;
  ReleaseSRWLockExclusive(&current.lock);
}

}  // namespace cirrun::console
