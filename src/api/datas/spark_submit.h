// Wire records of Spark job runs: submit, the job run and its list; the
// requests Spark shares with Ray are in job_run.h.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

/// What a Spark submit asks for. Keys are the field names; nothing omitted.
struct SparkSubmitData {
  std::string Name;
  int64_t SparkDriverCores = 0;
  std::string SparkDriverMemory;
  int64_t SparkExecutorCores = 0;
  std::string SparkExecutorMemory;
  int64_t SparkNumExecutors = 0;
  std::string Class;
  std::string AppResource;
  Strings ExtraArgs;
  Strings Conf;
  Strings Jars;
  Strings Files;
  Strings PyFiles;
  Strings Archives;
  Strings Packages;
  Strings CacheFile;
  std::string Image;
  std::string ProxyUser;
  // An object whose values must be strings: {"a": 1} fails, {"a": null} stores an empty string
  // under "a", and of two equal keys the last wins. {} gives an empty map, while null or no key
  // leaves it unset.
  MapDb Params;
  // Apart from null, which keeps false, only JSON true or false decodes; 1 and "true" are type
  // errors.
  bool HighPriority = false;

  static constexpr auto Fields() {
    using S = SparkSubmitData;
    // The secret kinds differ with the member's type: kSecretSettings goes on Conf, a Strings, and
    // kSecretEntries on Params, a MapDb.
    return std::make_tuple(
        Field("Name", &S::Name),
        Field("SparkDriverCores", &S::SparkDriverCores),
        Field("SparkDriverMemory", &S::SparkDriverMemory),
        Field("SparkExecutorCores", &S::SparkExecutorCores),
        Field("SparkExecutorMemory", &S::SparkExecutorMemory),
        Field("SparkNumExecutors", &S::SparkNumExecutors),
        Field("Class", &S::Class), Field("AppResource", &S::AppResource),
        Field("ExtraArgs", &S::ExtraArgs),
        Field("Conf", &S::Conf, FieldKind::kSecretSettings),
        Field("Jars", &S::Jars), Field("Files", &S::Files),
        Field("PyFiles", &S::PyFiles), Field("Archives", &S::Archives),
        Field("Packages", &S::Packages), Field("CacheFile", &S::CacheFile),
        Field("Image", &S::Image), Field("ProxyUser", &S::ProxyUser),
        Field("Params", &S::Params, FieldKind::kSecretEntries),
        Field("HighPriority", &S::HighPriority));
  }
};

struct StartJobRunRequest {
  // The decoder passes its path on unchanged for an embedded record, so an error in one of these
  // fields is reported without "BaseRequestData" in front.
  BaseRequestData Base;
  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string ReleaseVersion;
  datas::SparkSubmitData SparkSubmitData;

  static constexpr auto Fields() {
    using S = StartJobRunRequest;
    // AccessKeySecret carries kSecret, while the id beside it is a plain field; keep the kind when
    // editing the entry.
    return std::make_tuple(
        Embedded("BaseRequestData", &S::Base),
        Field("AccessKeyId", &S::AccessKeyId),
        Field("AccessKeySecret", &S::AccessKeySecret, FieldKind::kSecret),
        Field("ReleaseVersion", &S::ReleaseVersion),
        Field("SparkSubmitData", &S::SparkSubmitData));
  }
};

/// A Spark job run; also the result of a submit.
struct GetJobRunResponseBodyJobRun {
  std::string JobRunId;
  std::string WorkspaceId;
  std::string Name;
  std::string CodeType;
  std::string State;
  std::string ErrorReason;
  std::string SubmitTime;
  std::string StartTime;
  std::string EndTime;
  int64_t RunningTime = 0;
  std::string WebUI;
  std::string ReleaseVersion;
  datas::SparkSubmitData SparkSubmitData;
  int64_t ResourceUsage = 0;
  int64_t GpuResourceUsage = 0;

  static constexpr auto Fields() {
    using S = GetJobRunResponseBodyJobRun;
    // ErrorReason, EndTime and the two usage figures go without this flag. The list row differs:
    // it marks both usage figures but leaves StartTime unmarked.
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("JobRunId", &S::JobRunId, kOmit),
        Field("WorkspaceId", &S::WorkspaceId, kOmit),
        Field("Name", &S::Name, kOmit), Field("CodeType", &S::CodeType, kOmit),
        Field("State", &S::State, kOmit), Field("ErrorReason", &S::ErrorReason),
        Field("SubmitTime", &S::SubmitTime, kOmit),
        Field("StartTime", &S::StartTime, kOmit), Field("EndTime", &S::EndTime),
        Field("RunningTime", &S::RunningTime, kOmit),
        Field("WebUI", &S::WebUI, kOmit),
        Field("ReleaseVersion", &S::ReleaseVersion, kOmit),
        Field("SparkSubmitData", &S::SparkSubmitData, kOmit),
        Field("ResourceUsage", &S::ResourceUsage),
        Field("GpuResourceUsage", &S::GpuResourceUsage));
  }
};

/// One row of the Spark job-run list; two keys differ from the field names.
struct ListJobRunResponseBodyJobRun {
  // A row is flat: it holds no submit data and has AppName and AppStatus where the full job run
  // has Name and State.
  std::string AppId;
  std::string AppName;
  std::string AppStatus;
  // Its declared key is "jobRunId", but "JobRunId" is still accepted by the second lookup, which
  // ignores ASCII case. If an object holds both, the later one wins.
  std::string JobRunId;
  std::string SubmitTime;
  std::string StartTime;
  std::string EndTime;
  std::string ReleaseVersion;
  // Filled from the key "UsageResource": {"UsageResource": 7} gives 7, while {"ResourceUsage": 7}
  // matches no field and leaves 0, since only the declared key is compared.
  int64_t ResourceUsage = 0;
  int64_t GpuResourceUsage = 0;

  static constexpr auto Fields() {
    using S = ListJobRunResponseBodyJobRun;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("AppId", &S::AppId, kOmit), Field("AppName", &S::AppName, kOmit),
        Field("AppStatus", &S::AppStatus, kOmit),
        KeyedField("JobRunId", "jobRunId", &S::JobRunId, kOmit),
        Field("SubmitTime", &S::SubmitTime, kOmit),
        Field("StartTime", &S::StartTime), Field("EndTime", &S::EndTime),
        Field("ReleaseVersion", &S::ReleaseVersion, kOmit),
        KeyedField("ResourceUsage", "UsageResource", &S::ResourceUsage, kOmit),
        Field("GpuResourceUsage", &S::GpuResourceUsage, kOmit));
  }
};

struct ListJobRunsResponseBody {
  // Decoding stops at the first bad row and fails the whole list. A string as the third row's
  // usage is reported with a path ending in "JobRuns[2].UsageResource", because paths use declared
  // keys.
  Slice<ListJobRunResponseBodyJobRun> JobRuns;
  int64_t MaxResults = 0;
  // Taken from the reply as it stands; nothing in this record ties it to the number of rows in
  // JobRuns.
  int64_t TotalCount = 0;

  static constexpr auto Fields() {
    using S = ListJobRunsResponseBody;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(Field("JobRuns", &S::JobRuns, kOmit),
                           Field("MaxResults", &S::MaxResults, kOmit),
                           Field("TotalCount", &S::TotalCount, kOmit));
  }
};

using GetJobRunResponse = Response<GetJobRunResponseBodyJobRun>;
using ListJobRunsResponse = Response<ListJobRunsResponseBody>;

}  // namespace cirrun::datas
