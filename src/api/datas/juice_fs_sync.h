// Wire records of volume sync jobs.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

// AccessKeyId and AccessKeySecret are written even when empty, whereas the Qvs pair and
// JuiceFsPath appear only when filled.
struct CreateJuiceFsSyncJobRequest {
  BaseRequestData Base;
  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string JuiceFsName;
  std::string JuiceFsToken;
  std::string JuiceFsPath;
  std::string QvsUrl;
  std::string QvsAccessKeyId;
  std::string QvsAccessKeySecret;
  // The bool and integer members need their initialisers: without them a default-created record
  // would hold indeterminate values, which the writer would then read. The strings start empty by
  // themselves.
  bool ToQvs = false;
  int64_t WorkerNum = 0;
  int64_t WorkerCpu = 0;
  int64_t WorkerMem = 0;

  static constexpr auto Fields() {
    using S = CreateJuiceFsSyncJobRequest;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    // Kinds combine with |, and the writer tests them one at a time through HasKind: an empty
    // QvsAccessKeySecret is left out and a filled one is written whole. ToQvs and the three Worker
    // fields carry no omit mark, so false and 0 are sent as values.
    return std::make_tuple(
        Embedded("BaseRequestData", &S::Base),
        Field("AccessKeyId", &S::AccessKeyId),
        Field("AccessKeySecret", &S::AccessKeySecret, FieldKind::kSecret),
        Field("JuiceFsName", &S::JuiceFsName),
        Field("JuiceFsToken", &S::JuiceFsToken, FieldKind::kSecret),
        Field("JuiceFsPath", &S::JuiceFsPath, kOmit),
        Field("QvsUrl", &S::QvsUrl),
        Field("QvsAccessKeyId", &S::QvsAccessKeyId, kOmit),
        Field("QvsAccessKeySecret", &S::QvsAccessKeySecret,
              kOmit | FieldKind::kSecret),
        Field("ToQvs", &S::ToQvs), Field("WorkerNum", &S::WorkerNum),
        Field("WorkerCpu", &S::WorkerCpu), Field("WorkerMem", &S::WorkerMem));
  }
};

/// The Data of the reply that starts a sync job: the job's id.
struct JuiceFsSyncJobIdRspData {
  std::string JobId;

  static constexpr auto Fields() {
    // An empty id is still written, as {"JobId":""}.
    return std::make_tuple(Field("JobId", &JuiceFsSyncJobIdRspData::JobId));
  }
};

struct ListJuiceFsSyncJobRequest {
  BaseRequestData Base;
  int64_t MaxResults = 0;

  static constexpr auto Fields() {
    // MaxResults has no omit mark here, unlike in ListJuiceFsRequest, so 0 is sent as
    // "MaxResults":0.
    return std::make_tuple(
        Embedded("BaseRequestData", &ListJuiceFsSyncJobRequest::Base),
        Field("MaxResults", &ListJuiceFsSyncJobRequest::MaxResults));
  }
};

/// One sync job.
struct JuiceFsSyncJobRspData {
  std::string WorkspaceId;
  std::string JobId;
  std::string JuiceFsName;
  std::string JuiceFsPath;
  std::string QvsUrl;
  bool ToQvs = false;
  std::string Status;
  std::string CreatedAt;
  std::string StoppedAt;

  static constexpr auto Fields() {
    using S = JuiceFsSyncJobRspData;
    // Every key is written whatever its value: a job with no stop time still has "StoppedAt":"".
    return std::make_tuple(
        Field("WorkspaceId", &S::WorkspaceId), Field("JobId", &S::JobId),
        Field("JuiceFsName", &S::JuiceFsName),
        Field("JuiceFsPath", &S::JuiceFsPath), Field("QvsUrl", &S::QvsUrl),
        Field("ToQvs", &S::ToQvs), Field("Status", &S::Status),
        Field("CreatedAt", &S::CreatedAt), Field("StoppedAt", &S::StoppedAt));
  }
};

struct ListJuiceFsSyncJobRspData {
  int64_t MaxResults = 0;
  int64_t TotalCount = 0;
  Slice<JuiceFsSyncJobRspData> Jobs;

  static constexpr auto Fields() {
    using S = ListJuiceFsSyncJobRspData;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    // A list is judged by its length, not by its rows: a single default job is enough to make Jobs
    // appear, while a list of no jobs is dropped.
    return std::make_tuple(Field("MaxResults", &S::MaxResults, kOmit),
                           Field("TotalCount", &S::TotalCount, kOmit),
                           Field("Jobs", &S::Jobs, kOmit));
  }
};

using ListJuiceFsSyncJobRsp = Response<ListJuiceFsSyncJobRspData>;

}  // namespace cirrun::datas
