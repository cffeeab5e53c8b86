// Local calendar time through the C library, which knows the time zone.
#include "mlog/local_time.h"

#include <fmt/format.h>

namespace mlog {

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
