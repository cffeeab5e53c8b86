// What the sync engine alone logs and prints around its list of jobs.
#pragma once

namespace cirrun::engines::sync {

inline constexpr const char* kSyncListStartLog = "start list Tarn sync jobs";
/// Filled with the count asked for, then "".
inline constexpr const char* kSyncListHeading =
    "Recent [{}] tarn sync jobs:\n{}";

}  // namespace cirrun::engines::sync
