// Conversions between clock time and the local calendar time of log stamps.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace mlog {

using Clock = std::chrono::system_clock;

/// `when` as local calendar time.
std::tm ToLocalTime(Clock::time_point when);

/// The instant of the local calendar time `local` (daylight saving looked up).
Clock::time_point FromLocalTime(std::tm local);

/// "YYYY/MM/DD HH:MM:SS " in local time: the stamp that starts a log line.
std::string LineStamp(Clock::time_point when);

}  // namespace mlog
