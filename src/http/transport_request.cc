// What every HTTP transport checks in a request, and how it words failures.
#include "http/transport_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "common/ascii_case.h"

namespace cirrun::http {

namespace {

// "POST" -> "Post": how the errors name the request.
std::string MethodLabel(std::string_view method) {
  // Lower-casing everything first makes the label independent of how the method was written:
  // "DELETE" and "delete" both give "Delete". The check keeps an empty method from being indexed.
  std::string label = AsciiLower(method);
  if (!label.empty()) {
    label[0] = static_cast<char>(std::toupper(label[0]));
  }
  return label;
}

bool IsValidHeaderName(std::string_view name) {
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) {
           // Refuses the control characters and the space, the colon that would end the name
           // early, DEL and every byte above ASCII.
           return c <= ' ' || c == ':' || c >= 0x7F;
         });
}

bool IsValidHeaderValue(std::string_view value) {
  // The length is given because the set contains a NUL: built from the bare literal, the view
  // would end before it and a NUL in a value would pass.
  return value.find_first_of(std::string_view("\r\n\0", 3)) ==
         std::string_view::npos;
}

std::string LimitText(std::chrono::milliseconds limit) {
  // 60000 ms reads "60 s" while 1500 ms stays "1500 ms", so no fraction of a second is dropped.
  const auto count = limit.count();
  return count % 1000 == 0 ? fmt::format("{} s", count / 1000)
                           : fmt::format("{} ms", count);
}

}  // namespace

Error RequestError(const HttpRequest& request, std::string_view reason,
                   SendFailure failure) {
  return Error::InTransport(
      fmt::format("{} \"{}\": {}", MethodLabel(request.method), request.url,
                  reason),
      failure);
}

HeaderList WireHeaders(const HttpRequest& request, std::string_view authority) {
  HeaderList headers;
  // Room for the two headers that may be added, Host and Content-Length.
  headers.reserve(request.headers.size() + 2);
  if (!HasHeader(request.headers, "Host")) {
    headers.emplace_back("Host", authority);
  }
  headers.insert(headers.end(), request.headers.begin(), request.headers.end());
  // An empty body still gets its length, so a POST without one goes out with "Content-Length: 0".
  if (request.method != "GET" &&
      !HasHeader(request.headers, "Content-Length")) {
    headers.emplace_back("Content-Length", std::to_string(request.body.size()));
  }
  return headers;
}

Error CheckHeaders(const HttpRequest& request) {
  for (const auto& [name, value] : request.headers) {
    if (!IsValidHeaderName(name)) {
      return RequestError(
          request, fmt::format("invalid header field name \"{}\"", name));
    }
    // Unlike a bad name, a bad value is not repeated in the message, which gives only its field's
    // name.
    if (!IsValidHeaderValue(value)) {
      return RequestError(
          request, fmt::format("invalid header field value for \"{}\"", name));
    }
  }
  return {};
}

std::string IdleReason(std::chrono::milliseconds limit) {
  return "no reply byte for " + LimitText(limit);
}

std::string SendIdleReason(std::chrono::milliseconds limit) {
  return "no request byte taken for " + LimitText(limit);
}

std::string HeadReason(std::chrono::milliseconds limit) {
  return "reply headers not complete within " + LimitText(limit);
}

std::string HandshakeReason(std::chrono::milliseconds limit) {
  return "TLS handshake not complete within " + LimitText(limit);
}

std::string SlowBodyReason(size_t bytes, std::chrono::milliseconds window) {
  return fmt::format("reply body slower than {} bytes in {}", bytes,
                     LimitText(window));
}

}  // namespace cirrun::http
