// Texts the driver-log view prints.
#pragma once

#include <string_view>

namespace cirrun::engines::spark {

inline constexpr std::string_view kPrintDriverLogs = "Print driver logs\n";
/// The head of a page reply, printed before its page text.
inline constexpr std::string_view kMetaLine = "meta: {}\n";
inline constexpr std::string_view kNoValues = "No Values.\n";
inline constexpr std::string_view kStopFollowLogs = "stop follow logs\n";
/// Ends the job-run id to name its driver pod.
inline constexpr std::string_view kDriverPodSuffix = "-driver";

}  // namespace cirrun::engines::spark
