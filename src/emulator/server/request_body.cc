// Reading a body in pieces, so that its size is judged before it is kept.
#include "emulator/server/request_body.h"

#include <string_view>

#include "emulator/server/connection_server.h"

namespace cirrun::emulator {
namespace {

constexpr int kPayloadTooLarge = 413;
// The library refuses a form body beyond this with 413 when it reads the
// body itself; the emulator answers such a request as it always has.
constexpr size_t kMaxFormBodyBytes = 8192;
constexpr std::string_view kFormContentType =
    "application/x-www-form-urlencoded";

}  // namespace

std::optional<std::string> ReadRequestBody(
    const httplib::Request& request, httplib::Response& response,
    const httplib::ContentReader& read_content, size_t max_bytes) {
  std::string body;
  size_t received = 0;
  bool too_large = false;
  auto count = [&](size_t size) {
    too_large = size > max_bytes - received;
    received += too_large ? 0 : size;
    return !too_large;
  };
  const bool read =
      request.is_multipart_form_data()
          ? read_content([](const httplib::MultipartFormData&) { return true; },
                         [&](const char*, size_t size) { return count(size); })
          : read_content([&](const char* data, size_t size) {
              if (!count(size)) {
                return false;
              }
              body.append(data, size);
              return true;
            });
  if (too_large) {
    response.status = kPayloadTooLarge;
    ConnectionServer::EndConnectionAfterReply(request, response);
    return std::nullopt;
  }
  if (!read) {
    return std::nullopt;
  }
  if (request.get_header_value("Content-Type").starts_with(kFormContentType) &&
      body.size() > kMaxFormBodyBytes) {
    response.status = kPayloadTooLarge;
    return std::nullopt;
  }
  return body;
}

}  // namespace cirrun::emulator
