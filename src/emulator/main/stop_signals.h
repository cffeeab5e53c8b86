// Serving until the user or the system asks the emulator to stop.
#pragma once

#include "emulator/server/http_server.h"

namespace cirrun::emulator {

/// Blocks SIGINT and SIGTERM in the calling thread and every thread started
/// from it afterwards, so that only ServeUntilStopSignal receives them. Call
/// before any other thread starts.
void BlockStopSignals();

/// Runs `server` until SIGINT or SIGTERM arrives, then stops it and returns.
void ServeUntilStopSignal(HttpServer& server);

}  // namespace cirrun::emulator
