// The one conversion to local calendar time that differs between the POSIX C
// library and the Windows C runtime; ToLocalTime (local_time.cc) wraps it.
#pragma once

#include <ctime>

namespace mlog::local_time_calls {

/// `seconds` as local calendar time into `local`, thread-safely.
void ToLocal(const std::time_t& seconds, std::tm& local);

}  // namespace mlog::local_time_calls
