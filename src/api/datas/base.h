// Parts shared by every wire record: the request envelope, the workspace
// part of every request, and the reply envelope.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "common/record.h"

namespace cirrun::datas {

/// The API version every request names.
inline constexpr const char* kApiVersion = "2024-08-14";

/// Envelope merged first into every JSON request body.
struct BaseBodyParams {
  std::string Action;
  std::string Version;
  std::string Region;

  static constexpr auto Fields() {
    return std::make_tuple(
        Field("Action", &BaseBodyParams::Action),
        Field("Version", &BaseBodyParams::Version),
        Field("Region", &BaseBodyParams::Region, FieldKind::kOmitEmpty));
  }
};

/// First part of every request record.
struct BaseRequestData {
  std::string WorkspaceId;

  static constexpr auto Fields() {
    return std::make_tuple(Field("WorkspaceId", &BaseRequestData::WorkspaceId));
  }
};

/// A whole JSON request body: the envelope, then the request record, all
/// members at one level.
template <Record R>
struct RequestBody {
  BaseBodyParams Envelope;
  R Request;

  static constexpr auto Fields() {
    return std::make_tuple(Embedded("BaseBodyParams", &RequestBody::Envelope),
                           Embedded("Request", &RequestBody::Request));
  }
};

/// Every decoded reply: the service's verdict and its data record.
template <Record D>
struct Response {
  int64_t Code = 0;
  std::string Message;
  std::string RequestId;
  D Data;

  static constexpr auto Fields() {
    return std::make_tuple(
        Field("Code", &Response::Code), Field("Message", &Response::Message),
        Field("RequestId", &Response::RequestId),
        Field("Data", &Response::Data, FieldKind::kOmitEmpty));
  }
};

/// The data of a reply that only reports its verdict.
struct CommonResponseBody {
  std::string JobRunId;

  static constexpr auto Fields() {
    return std::make_tuple(Field("JobRunId", &CommonResponseBody::JobRunId,
                                 FieldKind::kOmitEmpty));
  }
};

/// A reply judged by its Code alone.
using HttpResponse = Response<CommonResponseBody>;

}  // namespace cirrun::datas
