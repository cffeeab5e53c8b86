// Texts only the spark engine's job commands show and log; those it shares
// with other engines are in engines/messages.h.
#pragma once

namespace cirrun::engines::spark {

// Submit.
inline constexpr const char* kStartRunRequestLog = "start run request is: {}";
inline constexpr const char* kStartJobRunFailedLog =
    "Failed to start job run: {}";
inline constexpr const char* kLabelResourceState = "资源状态";

// Detail and state of one job run.
inline constexpr const char* kGetJobRunFailedLog = "Failed to get job run: {}";

// Kill.
inline constexpr const char* kKillFailedLog =
    "Kill JobRunId: 【{}】 Failed, Reason:【{}】";

// List.
inline constexpr const char* kListFailedLog = "Failed to list job run: {}";

// Client version.
inline constexpr const char* kVersionStartLog = "start Get Version";
inline constexpr const char* kClientVersion = "Client Version: {}\n";

}  // namespace cirrun::engines::spark
