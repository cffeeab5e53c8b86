// What the emulator answers: an HTTP status, a body and how long to wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/datas/json.h"
#include "common/record.h"

namespace cirrun::emulator {

inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kTextContentType =
    "text/plain; charset=utf-8";

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = std::string(kJsonContentType);
  std::chrono::milliseconds delay{0};  // wait before answering
  // Sent beside those the HTTP layer always sends.
  std::vector<std::pair<std::string, std::string>> headers;
  // Close the connection instead of sending the reply, as a failing network
  // would.
  bool drop_connection = false;
};

/// The success envelope: Code 0, Message "success", the request id and
/// `data`, with HTTP status 200.
template <Record D>
Reply SuccessReply(D data, std::string request_id) {
  datas::Response<D> response{.Code = 0,
                              .Message = "success",
                              .RequestId = std::move(request_id),
                              .Data = std::move(data)};
  return {.body = datas::ToJson(response)};
}

/// A refusal: HTTP status `status`, and the envelope with Code = `status`,
/// `message` and the request id.
Reply FailureReply(int status, std::string message, std::string request_id);

}  // namespace cirrun::emulator
