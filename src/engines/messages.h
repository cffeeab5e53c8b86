// Texts that more than one engine shows or logs, word for word alike.
#pragma once

namespace cirrun::engines {

// Job runs (Spark and Ray).
inline constexpr const char* kSubmitSucceeded = "作业提交成功, JobRunId: {}";
/// First operand of the line that shows the submission data as JSON.
inline constexpr const char* kSubmitParamsLabel = "  提交参数  | ";
inline constexpr const char* kDetailJobRun = "Detail JobRunId: 【{}】\n";
inline constexpr const char* kJobRunStatus =
    "Get JobRunId: 【{}】 Status: 【{}】\n";
inline constexpr const char* kKillSucceeded = "Kill JobRunId: 【{}】 Success";
inline constexpr const char* kListStartLog = "start listing job run";
inline constexpr const char* kListTotals =
    "Total Application Num: 【{}】, List : 【{}】\n{}";

/// First operand of the line that shows a decoded reply.
inline constexpr const char* kResultLabel = "result: ";
/// First operand of the line that shows a reply body as received.
inline constexpr const char* kBodyLabel = "body: ";

// Row labels of the job-run tables.
inline constexpr const char* kLabelJobRunId = "作业ID";
inline constexpr const char* kLabelJobName = "作业名称";
inline constexpr const char* kLabelWorkSpace = "WorkSpace";
inline constexpr const char* kLabelWebUi = "WebUi地址";
inline constexpr const char* kLabelRayLog = "RayLog地址";
inline constexpr const char* kLabelState = "状态";
inline constexpr const char* kLabelSubmitTime = "提交时间";
inline constexpr const char* kLabelStartTime = "开始时间";
inline constexpr const char* kLabelEndTime = "结束时间";
inline constexpr const char* kLabelReleaseVersion = "版本";
inline constexpr const char* kLabelResourceUsage = "CU最大资源占用";
inline constexpr const char* kLabelGpuResourceUsage = "GPU最大资源占用";

// Workspace.
inline constexpr const char* kDetailWorkspace = "Detail Workspace: 【{}】\n";
inline constexpr const char* kLabelWorkspaceId = "WorkspaceID";
inline constexpr const char* kLabelWorkspaceName = "Workspace名称";
inline constexpr const char* kLabelCreateTime = "创建时间";
inline constexpr const char* kLabelRunningTime = "运行时间(s)";
inline constexpr const char* kLabelResourceSpec = "CU资源配额";
inline constexpr const char* kLabelAllocatedResources = "CU已使用资源";
inline constexpr const char* kLabelGpuType = "GPU型号";
inline constexpr const char* kLabelGpuResourceSpec = "GPU资源配额";
inline constexpr const char* kLabelAllocatedGpuResources = "GPU已使用资源";
inline constexpr const char* kLabelHistoryServer = "History地址";

// Options and actions.
inline constexpr const char* kUnknownOption = "Unknown option: {}";
inline constexpr const char* kWaitNotApplicable =
    "option --wait applies only to a Spark or Ray job submit, --status or "
    "--logs";
inline constexpr const char* kTimeoutNeedsWait =
    "option --timeout needs --wait";
inline constexpr const char* kInvalidTimeout =
    "invalid value for option: --timeout, must be a duration like 90s, 30m or "
    "2h";
inline constexpr const char* kInvalidOutput =
    "invalid value for option: --output, must be text or json";
inline constexpr const char* kJsonNotForLogs =
    "option --output json does not apply to driver logs";
inline constexpr const char* kCancelNeedsWait =
    "option --cancel-on-exit needs --wait";

// Actions of the Spark engine alone, asked of another.
inline constexpr const char* kNotSparkLog =
    "Failed to convert to CirrunSparkClient";
inline constexpr const char* kNotSpark = "转换为CirrunSparkClient失败";

// Waiting for a job run's end.
inline constexpr const char* kRunSucceeded =
    "作业运行【{}】已结束，状态：【{}】\n";
inline constexpr const char* kRunNotSucceeded =
    "作业运行【{}】未成功结束，状态：【{}】";
inline constexpr const char* kRunFailureReason = "，原因：{}";
inline constexpr const char* kWaitTimedOut =
    "等待超时：作业运行【{}】仍未结束，状态：【{}】。继续等待：{}\n";
inline constexpr const char* kWaitInterrupted =
    "已停止等待：作业运行【{}】仍未结束，状态：【{}】。继续等待：{}\n";
inline constexpr const char* kResumeCommand =
    "spark-submit {}--status {} --wait";
inline constexpr const char* kRunCancelled = "已取消作业运行【{}】\n";
inline constexpr const char* kRunCancelFailed = "取消作业运行【{}】失败：{}\n";
inline constexpr const char* kLogMayBeIncomplete = "日志可能不完整\n";
inline constexpr const char* kResumeLine = "继续等待：{}\n";
// The state a wait shows when neither a read nor the submit named one.
inline constexpr const char* kStateUnknown = "UNKNOWN";
// The status line of a wait on a terminal, and its read failure.
inline constexpr const char* kWaitStatusLine =
    "等待中：作业运行【{}】状态：【{}】，已等待 {}";
inline constexpr const char* kWaitReadFailure = "（读取失败 {}/5：{}）";

}  // namespace cirrun::engines
