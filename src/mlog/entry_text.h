// One log entry as it is written: prefix and escaped message, and the line
// the outputs receive.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "mlog/local_time.h"

namespace mlog {

/// EntryPrefix for `level` and `where` followed by `message` with its control
/// characters escaped (ControlsEscaped): one line, without a line
/// break. The track log sends this text as it is.
std::string EntryText(int level, const std::source_location& where,
                      std::string_view message);

/// The line the outputs write: the LineStamp of `when`, `entry` and one line
/// break.
std::string EntryLine(Clock::time_point when, std::string_view entry);

}  // namespace mlog
