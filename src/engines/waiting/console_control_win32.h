// The console control handler of the Windows build, named so that tests can
// hand it the events a console would send.
#pragma once

#include <windows.h>

namespace cirrun::engines {

/// Ctrl-C and Ctrl-Break set the interrupt flag and wake a wait; closing
/// the console, logging off and shutting down do the same, then hold the
/// process a few seconds so that the view can finish.
BOOL WINAPI OnConsoleControl(DWORD event);

}  // namespace cirrun::engines
