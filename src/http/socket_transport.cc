// The HTTP transport for plain http: HTTP/1.1 over a socket of its own.
#include "http/socket_transport.h"

#include <chrono>
#include <string>
#include <vector>

#include "common/headers.h"
#include "http/http_reply_parser.h"
#include "http/tcp_stream.h"
#include "http/transport_request.h"
#include "http/url.h"

namespace cirrun::http {

namespace {

// Long enough for a distant server, short enough that an address that
// never answers does not hide the next one for long.
constexpr std::chrono::milliseconds kConnectTimeout{10000};

// The request as it goes on the wire.
std::string RequestBytes(const HttpRequest& request, const UrlParts& url) {
  std::string out;
  out.reserve(256 + request.body.size());
  out += request.method;
  out += ' ';
  out += url.path.empty() ? "/" : url.path;
  if (!url.query.empty()) {
    out += '?';
    out += url.query;
  }
  out += " HTTP/1.1\r\n";
  auto add = [&out](std::string_view name, std::string_view value) {
    out += name;
    out += value.empty() ? ":" : ": ";
    out += value;
    out += "\r\n";
  };
  if (!HasHeader(request.headers, "Host")) {
    add("Host", url.authority);
  }
  for (const auto& [name, value] : request.headers) {
    add(name, value);
  }
  if (request.method != "GET" &&
      !HasHeader(request.headers, "Content-Length")) {
    add("Content-Length", std::to_string(request.body.size()));
  }
  out += "\r\n";
  out += request.body;
  return out;
}

}  // namespace

Result<HttpReply> SocketHttpTransport::Send(const HttpRequest& request,
                                            const std::atomic<bool>* cancel) {
  auto url = SplitUrl(request.url);
  if (!url.ok()) {
    return url.error();
  }
  auto address = SplitAuthority(url.value());
  if (!address.ok()) {
    return RequestError(request, address.error().message());
  }
  if (Error error = CheckHeaders(request); !error.ok()) {
    return error;
  }
  auto stream = ConnectTcp(address.value().host, address.value().port,
                           kConnectTimeout, cancel);
  if (!stream.ok()) {
    return RequestError(request, stream.error().message());
  }
  if (Error error =
          stream.value().WriteAll(RequestBytes(request, url.value()), cancel);
      !error.ok()) {
    return RequestError(request, error.message());
  }
  HttpReplyParser parser;
  std::vector<char> buffer(64 * 1024);
  while (!parser.done()) {
    auto got = stream.value().ReadSome(buffer, cancel);
    if (!got.ok()) {
      return RequestError(request, got.error().message());
    }
    Error error =
        got.value() == 0
            ? parser.Finish()
            : parser.Feed(std::string_view(buffer.data(), got.value()));
    if (!error.ok()) {
      return RequestError(request, error.message());
    }
    if (got.value() == 0) {
      break;
    }
  }
  return parser.TakeReply();
}

}  // namespace cirrun::http
