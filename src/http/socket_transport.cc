// The HTTP transport of the client's own: HTTP/1.1 over a socket, with TLS
// put on top by a securer for https.
#include "http/socket_transport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/headers.h"
#include "http/http_reply_parser.h"
#include "http/tcp_stream.h"
#include "http/transport_request.h"
#include "http/url.h"

namespace cirrun::http {

namespace {

using Clock = std::chrono::steady_clock;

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

bool Raised(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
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
  // A failure after the flag was raised is the cancel's, whatever step it
  // interrupted: nothing to send again.
  auto failed = [&](std::string_view reason, SendFailure failure) {
    return RequestError(request, reason,
                        Raised(cancel) ? SendFailure::kNone : failure);
  };
  auto tcp = ConnectTcp(address.value().host, address.value().port,
                        kConnectTimeout, limits_.idle, cancel);
  if (!tcp.ok()) {
    return failed(tcp.error().message(), SendFailure::kNotSent);
  }
  std::unique_ptr<ByteStream> secured;
  ByteStream* stream = &tcp.value();
  if (securer_ != nullptr) {
    auto made = securer_->Secure(std::move(tcp).value(), address.value().host,
                                 limits_.idle, cancel);
    if (!made.ok()) {
      return failed(made.error().message(), made.error().send_failure());
    }
    secured = std::move(made).value();
    stream = secured.get();
  }
  if (Error error = stream->WriteAll(RequestBytes(request, url.value()),
                                     limits_.idle, cancel);
      !error.ok()) {
    return failed(error.message(), SendFailure::kAfterSending);
  }
  // The head deadline holds through interim replies too, so that neither a
  // flood of them nor a head sent a byte at a time keeps the request alive.
  const auto head_deadline = Clock::now() + limits_.head;
  HttpReplyParser parser;
  std::vector<char> buffer(64 * 1024);
  while (!parser.done()) {
    auto limit = limits_.idle;
    if (!parser.head_done()) {
      limit = std::min(limit, std::chrono::ceil<std::chrono::milliseconds>(
                                  head_deadline - Clock::now()));
    }
    // Which limit a wait that runs out has reached is known before it
    // starts, however late the waiting thread wakes.
    const bool waits_for_head = limit < limits_.idle;
    auto got = stream->ReadSome(buffer, limit, cancel);
    if (!got.ok()) {
      return failed(got.error().message(), SendFailure::kAfterSending);
    }
    if (!got.value().has_value()) {
      return failed(
          waits_for_head ? HeadReason(limits_.head) : IdleReason(limits_.idle),
          SendFailure::kAfterSending);
    }
    const size_t count = *got.value();
    if (count == 0) {
      // Closed before the reply's end: what came may be repeated.
      if (Error error = parser.Finish(); !error.ok()) {
        return failed(error.message(), SendFailure::kAfterSending);
      }
      break;
    }
    // A reply that cannot be read is a verdict, not a mishap on the wire.
    if (Error error = parser.Feed(std::string_view(buffer.data(), count));
        !error.ok()) {
      return RequestError(request, error.message());
    }
  }
  return parser.TakeReply();
}

}  // namespace cirrun::http
