// Wire records of managed volumes.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

// Fields() is what ties this record to the JSON writer: AppendJsonMembers walks that tuple, not
// the struct. A member added here without a row there still compiles but stays out of the JSON.
struct CreateJuiceFsRequest {
  BaseRequestData Base;
  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string Name;
  std::string Token;
  std::string PathPattern;
  // Text, so it goes out in quotes even when it holds only digits: "100", not 100.
  std::string StorageSize;

  static constexpr auto Fields() {
    using S = CreateJuiceFsRequest;
    // The embedded base is flattened: its members sit beside AccessKeyId, and BaseRequestData does
    // not appear as a key. kSecret does not alter what the JSON writer emits, so both secrets are
    // written in full.
    return std::make_tuple(
        Embedded("BaseRequestData", &S::Base),
        Field("AccessKeyId", &S::AccessKeyId),
        Field("AccessKeySecret", &S::AccessKeySecret, FieldKind::kSecret),
        Field("Name", &S::Name), Field("Token", &S::Token, FieldKind::kSecret),
        Field("PathPattern", &S::PathPattern),
        Field("StorageSize", &S::StorageSize));
  }
};

struct DeleteJuiceFsRequest {
  BaseRequestData Base;
  std::string JuiceFsId;

  static constexpr auto Fields() {
    return std::make_tuple(
        Embedded("BaseRequestData", &DeleteJuiceFsRequest::Base),
        Field("JuiceFsId", &DeleteJuiceFsRequest::JuiceFsId));
  }
};

struct ListJuiceFsRequest {
  BaseRequestData Base;
  int64_t MaxResults = 0;

  static constexpr auto Fields() {
    // A MaxResults of 0 is left out of the request rather than sent as 0; 20 gives
    // "MaxResults":20.
    return std::make_tuple(
        Embedded("BaseRequestData", &ListJuiceFsRequest::Base),
        Field("MaxResults", &ListJuiceFsRequest::MaxResults,
              FieldKind::kOmitEmpty));
  }
};

/// The Data of the replies that create or delete a volume: its id.
struct JuiceFsIdRspData {
  std::string JuiceFsId;

  static constexpr auto Fields() {
    return std::make_tuple(Field("JuiceFsId", &JuiceFsIdRspData::JuiceFsId));
  }
};

/// One volume.
struct GetJuiceFsRspData {
  std::string JuiceFsId;
  std::string WorkspaceId;
  std::string Name;
  std::string Token;
  std::string PathPattern;
  std::string StorageSize;
  std::string Status;

  static constexpr auto Fields() {
    using S = GetJuiceFsRspData;
    return std::make_tuple(
        Field("JuiceFsId", &S::JuiceFsId),
        Field("WorkspaceId", &S::WorkspaceId), Field("Name", &S::Name),
        Field("Token", &S::Token, FieldKind::kSecret),
        Field("PathPattern", &S::PathPattern),
        Field("StorageSize", &S::StorageSize), Field("Status", &S::Status));
  }
};

struct ListJuiceFsRspData {
  int64_t MaxResults = 0;
  int64_t TotalCount = 0;
  // An absent list and an empty one both count as empty for kOmitEmpty, so neither is written.
  Slice<GetJuiceFsRspData> JuiceFss;

  static constexpr auto Fields() {
    using S = ListJuiceFsRspData;
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    // A default record is written as {}, so in the JSON a TotalCount of 0 looks the same as one
    // that was not set.
    return std::make_tuple(Field("MaxResults", &S::MaxResults, kOmit),
                           Field("TotalCount", &S::TotalCount, kOmit),
                           Field("JuiceFss", &S::JuiceFss, kOmit));
  }
};

using ListJuiceFsRsp = Response<ListJuiceFsRspData>;

}  // namespace cirrun::datas
