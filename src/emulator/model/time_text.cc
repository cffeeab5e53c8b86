// UTC texts of times, so replies do not depend on the machine's time zone.
#include "emulator/model/time_text.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace cirrun::emulator {

std::string FormatTime(TimePoint time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(seconds));
}

std::string FormatLogTime(TimePoint time) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          time.time_since_epoch())
                          .count() %
                      1000;
  return fmt::format("{}.{:03}", FormatTime(time), millis);
}

}  // namespace cirrun::emulator
