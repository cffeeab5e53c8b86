// SIGINT and SIGTERM caught with sigaction; a self-pipe lets a poll() wake
// when one arrives.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <limits>

#include "console/interrupted_output.h"
#include "engines/waiting/interrupt_signals.h"
#include "engines/waiting/interrupt_signals_calls.h"

namespace cirrun::engines {
namespace {

using signal_calls::signal_arrived;

// The handler touches only these, the flag and the console's interrupt
// time, so they must be lock-free atomics.
std::atomic<int> wake_write_fd{-1};
std::atomic<int> wake_read_fd{-1};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void WriteWakeByte() {
  const int fd = wake_write_fd.load();
  if (fd >= 0) {
    const char byte = 0;
    // A full pipe already holds a pending wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

extern "C" void OnInterruptSignal(int signal_number) {
  const int saved_errno = errno;
  signal_calls::signal_kind.store(
      static_cast<int>(signal_number == SIGTERM ? InterruptKind::kTermination
                                                : InterruptKind::kInterrupt));
  signal_arrived.store(true);
  // From now on a reader that does not read cannot hold the run.
  console::NoteInterrupt();
  WriteWakeByte();
  errno = saved_errno;
}

void DrainWakePipe(int fd) {
  std::array<char, 64> buffer{};
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace

// Creates the wake pipe, then installs the handlers. Without a pipe, waits
// still end on time and the flag still works.
void signal_calls::InstallOnce() {
  static const bool installed = [] {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_NONBLOCK | O_CLOEXEC) == 0) {
      wake_read_fd.store(fds[0]);
      wake_write_fd.store(fds[1]);
    }
    struct sigaction action {};
    action.sa_handler = OnInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return true;
  }();
  static_cast<void>(installed);
}

void WaitForInterrupt(std::chrono::milliseconds timeout) {
  const int fd = wake_read_fd.load();
  const auto timeout_ms = static_cast<int>(
      std::clamp<int64_t>(timeout.count(), 0, std::numeric_limits<int>::max()));
  pollfd wake{.fd = fd, .events = POLLIN, .revents = 0};
  // With no pipe (fd -1) poll() only sleeps; a signal still cuts it short
  // when it lands on this thread.
  if (::poll(&wake, 1, timeout_ms) > 0 && fd >= 0) {
    DrainWakePipe(fd);
  }
}

void WakeInterruptWait() { WriteWakeByte(); }

}  // namespace cirrun::engines
