// What an interrupt watch does alike on every platform: clearing and reading
// the flag the handlers set. How the handlers are installed and how a wait
// wakes are in interrupt_signals_posix.cc and interrupt_signals_win32.cc.
#include "engines/waiting/interrupt_signals.h"

#include "engines/waiting/interrupt_signals_calls.h"

namespace cirrun::engines {

namespace signal_calls {

std::atomic<bool> signal_arrived{false};
std::atomic<int> signal_kind{static_cast<int>(InterruptKind::kInterrupt)};

}  // namespace signal_calls

InterruptWatch::InterruptWatch() {
  signal_calls::InstallOnce();
  signal_calls::signal_arrived.store(false);
}

bool InterruptWatch::Arrived() const {
  return signal_calls::signal_arrived.load();
}

InterruptKind InterruptWatch::Kind() {
  return static_cast<InterruptKind>(signal_calls::signal_kind.load());
}

const std::atomic<bool>* InterruptWatch::CancelFlag() const {
  return &signal_calls::signal_arrived;
}

}  // namespace cirrun::engines
