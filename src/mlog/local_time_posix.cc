// Local calendar time on POSIX systems: the thread-safe localtime_r.
#include "mlog/local_time_calls.h"

namespace mlog::local_time_calls {

void ToLocal(const std::time_t& seconds, std::tm& local) {
  localtime_r(&seconds, &local);
}

}  // namespace mlog::local_time_calls
