// Texts the front end shows and logs.
#pragma once

namespace cirrun::cli {

inline constexpr const char* kLogPath = "./log.log";
inline constexpr const char* kLogLevelVariable = "ZVK_SPARK_SUBMIT_LOG_LEVEL";
inline constexpr const char* kStrictVariable = "CIRRUN_STRICT";

inline constexpr const char* kLoadFailedLog = "Failed to load connection";
inline constexpr const char* kLoadFailed = "加载连接失败：{}";
inline constexpr const char* kParseFailedLog = "Failed to parse args: {}";
inline constexpr const char* kParseFailed = "参数错误：{}";
inline constexpr const char* kRunning = "正在执行【{}】操作...\n";
inline constexpr const char* kInvalidActionLog = "Invalid action: {}";
inline constexpr const char* kInvalidAction = "无效的操作【{}】";
inline constexpr const char* kActionFailedLog =
    "Failed to execute action: {}, err: {}";
inline constexpr const char* kActionFailed = "执行【{}】失败，错误信息：{}";
inline constexpr const char* kDryRunRequest = "DRY RUN {} {}\n";
inline constexpr const char* kDryRunHeader = "{}: {}\n";

}  // namespace cirrun::cli
