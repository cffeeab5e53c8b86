// Interrupting a test's run as a user at the console would: Ctrl-C.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "engines/waiting/console_control_win32.h"
#else
#include <csignal>
#endif

namespace cirrun::engines {

/// Ctrl-C (SIGINT), or a request to end: SIGTERM on POSIX, Ctrl-Break on
/// Windows.
enum class StopKind { kInterrupt, kTermination };

// A headless Windows process has no console to send the event through, so
// the handler gets it as the console would hand it over.
inline void SendInterrupt(StopKind kind = StopKind::kInterrupt) {
  const bool interrupt = kind == StopKind::kInterrupt;
#ifdef _WIN32
  OnConsoleControl(interrupt ? CTRL_C_EVENT : CTRL_BREAK_EVENT);
#else
  std::raise(interrupt ? SIGINT : SIGTERM);
#endif
}

}  // namespace cirrun::engines
