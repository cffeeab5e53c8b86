// How the emulator writes times in replies and driver-log lines (UTC).
#pragma once

#include <string>

#include "emulator/model/clock.h"

namespace cirrun::emulator {

/// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string FormatTime(TimePoint time);

/// "YYYY-MM-DD HH:MM:SS.mmm" in UTC.
std::string FormatLogTime(TimePoint time);

}  // namespace cirrun::emulator
