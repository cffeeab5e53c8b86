// Local calendar time through the C library, which knows the time zone. Its
// thread-safe conversion to local time is spelled differently per platform:
// local_time_posix.cc and local_time_win32.cc.
#include "mlog/local_time.h"

#include <fmt/format.h>

#include "mlog/local_time_calls.h"

namespace mlog {

std::tm ToLocalTime(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm local{};
  local_time_calls::ToLocal(seconds, local);
  return local;
}

Clock::time_point FromLocalTime(std::tm local) {
  local.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&local));
}

std::string LineStamp(Clock::time_point when) {
  const std::tm t = ToLocalTime(when);
  return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02} ", t.tm_year + 1900,
                     t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

}  // namespace mlog
