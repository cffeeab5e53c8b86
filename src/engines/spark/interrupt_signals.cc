// What an interrupt watch does alike on every platform: clearing and reading
// the flag the handlers set. How the handlers are installed and how a wait
// wakes are in interrupt_signals_posix.cc and interrupt_signals_win32.cc.
#include "engines/spark/interrupt_signals.h"

#include "engines/spark/interrupt_signals_calls.h"

namespace cirrun::engines::spark {

namespace signal_calls {

std::atomic<bool> signal_arrived{false};

}  // namespace signal_calls

InterruptWatch::InterruptWatch() {
  signal_calls::InstallOnce();
  signal_calls::signal_arrived.store(false);
}

bool InterruptWatch::Arrived() const {
  return signal_calls::signal_arrived.load();
}

const std::atomic<bool>* InterruptWatch::CancelFlag() const {
  return &signal_calls::signal_arrived;
}

}  // namespace cirrun::engines::spark
