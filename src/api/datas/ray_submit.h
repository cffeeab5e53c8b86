// Wire records of Ray job runs.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

/// What a Ray submit asks for. Keys are the field names; nothing omitted.
struct RaySubmitData {
  std::string Name;
  // A key that is missing or null on decoding leaves the initializer standing, so an explicit 0
  // and no value look the same; this holds for the other counts too.
  int64_t RayHeadCores = 0;
  // Text, unlike the core counts: a bare JSON number such as 4 fails to decode with "expected
  // string, got number 4".
  std::string RayHeadMemory;
  int64_t RayWorkerCores = 0;
  std::string RayWorkerMemory;
  int64_t RayWorkerNum = 0;
  int64_t RayWorkerGpus = 0;
  std::string EntrypointCmd;
  std::string EntrypointResource;
  std::string RuntimeEnv;
  Strings Conf;
  std::string Image;
  std::string JuiceFs;
  std::string MountPath;
  bool HighPriority = false;

  // Pairs each key with the member it fills. The decoder tries exact keys first and then ignores
  // ASCII case, so "rayheadcores" still reaches RayHeadCores.
  static constexpr auto Fields() {
    using S = RaySubmitData;
    return std::make_tuple(
        Field("Name", &S::Name), Field("RayHeadCores", &S::RayHeadCores),
        Field("RayHeadMemory", &S::RayHeadMemory),
        Field("RayWorkerCores", &S::RayWorkerCores),
        Field("RayWorkerMemory", &S::RayWorkerMemory),
        Field("RayWorkerNum", &S::RayWorkerNum),
        Field("RayWorkerGpus", &S::RayWorkerGpus),
        Field("EntrypointCmd", &S::EntrypointCmd),
        Field("EntrypointResource", &S::EntrypointResource),
        Field("RuntimeEnv", &S::RuntimeEnv),
        Field("Conf", &S::Conf, FieldKind::kSecretSettings),
        Field("Image", &S::Image), Field("JuiceFs", &S::JuiceFs),
        Field("MountPath", &S::MountPath),
        Field("HighPriority", &S::HighPriority));
  }
};

struct SubmitRayJobRequest {
  // Registered with Embedded, so on decoding its keys are looked up beside AccessKeyId, not inside
  // a "BaseRequestData" object. Being first in Fields(), it wins if a later field has a matching
  // key.
  BaseRequestData Base;
  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string ReleaseVersion;
  // The datas:: prefix is needed because the member has the name of its type; unqualified, the
  // name would change meaning within the class.
  datas::RaySubmitData RaySubmitData;

  static constexpr auto Fields() {
    using S = SubmitRayJobRequest;
    return std::make_tuple(
        Embedded("BaseRequestData", &S::Base),
        Field("AccessKeyId", &S::AccessKeyId),
        Field("AccessKeySecret", &S::AccessKeySecret, FieldKind::kSecret),
        Field("ReleaseVersion", &S::ReleaseVersion),
        Field("RaySubmitData", &S::RaySubmitData));
  }
};

// Result of a submit. Unlike GetRayJobRunRspData it has no log or usage members, so such keys in a
// reply are skipped.
struct SubmitRayJobRspData {
  std::string JobRunId;
  std::string WorkspaceId;
  std::string Name;
  std::string State;
  std::string ErrorReason;
  std::string SubmitTime;
  std::string StartTime;
  std::string EndTime;
  int64_t RunningTime = 0;
  std::string WebUI;
  std::string ReleaseVersion;
  // A repeated key decodes into the same record without clearing it, so members absent from the
  // second object keep the values of the first.
  datas::RaySubmitData RaySubmitData;

  static constexpr auto Fields() {
    using S = SubmitRayJobRspData;
    // The decoder's key lookup does not consult this flag; an omitted key simply leaves its member
    // at the default. ErrorReason and EndTime go without the flag.
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("JobRunId", &S::JobRunId, kOmit),
        Field("WorkspaceId", &S::WorkspaceId, kOmit),
        Field("Name", &S::Name, kOmit), Field("State", &S::State, kOmit),
        Field("ErrorReason", &S::ErrorReason),
        Field("SubmitTime", &S::SubmitTime, kOmit),
        Field("StartTime", &S::StartTime, kOmit), Field("EndTime", &S::EndTime),
        Field("RunningTime", &S::RunningTime, kOmit),
        Field("WebUI", &S::WebUI, kOmit),
        Field("ReleaseVersion", &S::ReleaseVersion, kOmit),
        Field("RaySubmitData", &S::RaySubmitData, kOmit));
  }
};

/// A Ray job run; also the rows of the Ray list.
struct GetRayJobRunRspData {
  std::string JobRunId;
  std::string WorkspaceId;
  std::string Name;
  std::string State;
  std::string ErrorReason;
  std::string SubmitTime;
  std::string StartTime;
  std::string EndTime;
  int64_t RunningTime = 0;
  std::string WebUI;
  std::string RayLog;
  std::string ReleaseVersion;
  datas::RaySubmitData RaySubmitData;
  // Only whole numbers within the signed 64-bit range decode; 12.5 fails the whole reply, not just
  // this member.
  int64_t ResourceUsage = 0;
  int64_t GpuResourceUsage = 0;

  static constexpr auto Fields() {
    using S = GetRayJobRunRspData;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("JobRunId", &S::JobRunId, kOmit),
        Field("WorkspaceId", &S::WorkspaceId, kOmit),
        Field("Name", &S::Name, kOmit), Field("State", &S::State, kOmit),
        Field("ErrorReason", &S::ErrorReason),
        Field("SubmitTime", &S::SubmitTime, kOmit),
        Field("StartTime", &S::StartTime, kOmit), Field("EndTime", &S::EndTime),
        Field("RunningTime", &S::RunningTime, kOmit),
        Field("WebUI", &S::WebUI, kOmit), Field("RayLog", &S::RayLog),
        Field("ReleaseVersion", &S::ReleaseVersion, kOmit),
        Field("RaySubmitData", &S::RaySubmitData, kOmit),
        Field("ResourceUsage", &S::ResourceUsage),
        Field("GpuResourceUsage", &S::GpuResourceUsage, kOmit));
  }
};

struct ListRayJobRspData {
  int64_t MaxResults = 0;
  int64_t TotalCount = 0;
  // Null or a missing key leaves the slice unset, while [] gives an empty list. A null row still
  // counts: it is appended with default values.
  Slice<GetRayJobRunRspData> JobRuns;

  static constexpr auto Fields() {
    using S = ListRayJobRspData;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(Field("MaxResults", &S::MaxResults, kOmit),
                           Field("TotalCount", &S::TotalCount, kOmit),
                           Field("JobRuns", &S::JobRuns, kOmit));
  }
};

using SubmitRayJobRsp = Response<SubmitRayJobRspData>;
using GetRayJobRunRsp = Response<GetRayJobRunRspData>;
using ListRayJobRsp = Response<ListRayJobRspData>;

}  // namespace cirrun::datas
