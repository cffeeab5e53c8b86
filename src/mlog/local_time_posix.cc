// Local calendar time on POSIX systems: the thread-safe localtime_r.
#include "mlog/local_time.h"

namespace mlog {

std::tm ToLocalTime(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace mlog
