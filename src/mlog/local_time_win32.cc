// Local calendar time on Windows: the C runtime's thread-safe localtime_s.
#include "mlog/local_time.h"

namespace mlog {

std::tm ToLocalTime(Clock::time_point when) {
  const std::time_t seconds = Clock::to_time_t(when);
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

}  // namespace mlog
