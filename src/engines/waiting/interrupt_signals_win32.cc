// Ctrl-C, Ctrl-Break and the closing of the console caught with a console
// control handler; an event lets a wait wake when one arrives.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "console/interrupted_output.h"
#include "engines/waiting/console_control_win32.h"
#include "engines/waiting/interrupt_signals.h"
#include "engines/waiting/interrupt_signals_calls.h"

namespace cirrun::engines {
namespace {

using signal_calls::signal_arrived;

// Auto-reset: one wake-up ends one wait.
HANDLE WakeEvent() {
  static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

// Closing the console (or logging off, or shutting down) ends the process as
// soon as the handler returns; holding it lets the view finish as after a
// termination signal, until the system's own limit of some seconds.
constexpr DWORD kHoldOnClose = 10'000;

void NoteArrival(InterruptKind kind) {
  signal_calls::signal_kind.store(static_cast<int>(kind));
  signal_arrived.store(true);
  // From now on a reader that does not read cannot hold the run.
  console::NoteInterrupt();
  SetEvent(WakeEvent());
}

}  // namespace

void signal_calls::InstallOnce() {
  static const bool installed = [] {
    WakeEvent();
    return SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  }();
  static_cast<void>(installed);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      NoteArrival(InterruptKind::kInterrupt);
      return TRUE;
    case CTRL_BREAK_EVENT:
      NoteArrival(InterruptKind::kTermination);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      NoteArrival(InterruptKind::kTermination);
      Sleep(kHoldOnClose);
      return TRUE;
    default:
      return FALSE;
  }
}

void WaitForInterrupt(std::chrono::milliseconds timeout) {
  // INFINITE is the largest DWORD; stay below it.
  const auto timeout_ms =
      static_cast<DWORD>(std::clamp<int64_t>(timeout.count(), 0, INFINITE - 1));
  const HANDLE event = WakeEvent();
  if (event == nullptr) {
    Sleep(timeout_ms);
    return;
  }
  WaitForSingleObject(event, timeout_ms);
}

void WakeInterruptWait() {
  if (const HANDLE event = WakeEvent()) {
    SetEvent(event);
  }
}

}  // namespace cirrun::engines
