// Local calendar time on Windows: the C runtime's thread-safe localtime_s.
#include "mlog/local_time_calls.h"

namespace mlog::local_time_calls {

void ToLocal(const std::time_t& seconds, std::tm& local) {
  localtime_s(&local, &seconds);
}

}  // namespace mlog::local_time_calls
