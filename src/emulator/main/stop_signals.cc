// Stop signals taken by one waiting thread (sigwait) instead of a handler,
// so stopping the server runs as ordinary code.
#include "emulator/main/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace cirrun::emulator {
namespace {

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ServeUntilStopSignal(HttpServer& server) {
  std::atomic<bool> served{false};
  std::thread waiter([&] {
    const sigset_t set = StopSignalSet();
    int signal = 0;
    sigwait(&set, &signal);
    if (!served) {
      server.Stop();
    }
  });
  server.Run();
  served = true;
  // When the server ended by itself, the waiter still waits: wake it with a
  // signal that only it takes (blocked everywhere, so it ends no thread).
  // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
}

}  // namespace cirrun::emulator
