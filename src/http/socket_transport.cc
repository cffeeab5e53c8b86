// The HTTP transport of the client's own: HTTP/1.1 over a socket, with TLS
// put on top by a securer for https.
#include "http/socket_transport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/headers.h"
#include "http/reply_exchange.h"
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
  for (const auto& [name, value] : WireHeaders(request, url.authority)) {
    out += name;
    out += value.empty() ? ":" : ": ";
    out += value;
    out += "\r\n";
  }
  out += "\r\n";
  out += request.body;
  return out;
}

bool Raised(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

// A kept connection may carry a request only while the server has sent
// nothing on it since the last reply: bytes that came unasked (a reply to
// nothing, the late rest of a body longer than it said) would be read as
// the next request's reply, and an end or a failure means it is closed.
bool QuietSinceLastReply(ByteStream& stream, const std::atomic<bool>* cancel) {
  char probe[1];
  auto got = stream.ReadSome(probe, std::chrono::milliseconds(0), cancel);
  return got.ok() && !got.value().has_value();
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
  const std::string bytes = RequestBytes(request, url.value());
  const std::string endpoint =
      address.value().host + ":" + address.value().port;
  // A write goes on a connection of its own: on a kept one that the server
  // closed while it was idle it would fail, and could not be sent again.
  std::unique_ptr<ByteStream> stream = std::move(kept_);
  if (stream != nullptr && endpoint == kept_endpoint_ &&
      request.may_resend_on_stale && QuietSinceLastReply(*stream, cancel)) {
    ReplyExchange exchange = ExchangeOver(*stream, bytes, limits_, cancel);
    // The server may close a kept connection while it is idle, or just as
    // the request leaves: when nothing came back, the read goes once more,
    // on a new connection.
    if (exchange.reply_started || Raised(cancel)) {
      return Finish(request, std::move(stream), endpoint, std::move(exchange),
                    cancel);
    }
  }
  auto made = Connect(request, address.value(), cancel);
  if (!made.ok()) {
    return made.error();
  }
  stream = std::move(made).value();
  ReplyExchange exchange = ExchangeOver(*stream, bytes, limits_, cancel);
  return Finish(request, std::move(stream), endpoint, std::move(exchange),
                cancel);
}

Result<std::unique_ptr<ByteStream>> SocketHttpTransport::Connect(
    const HttpRequest& request, const HostPort& address,
    const std::atomic<bool>* cancel) {
  auto failed = [&](std::string_view reason, SendFailure failure) {
    return RequestError(request, reason,
                        Raised(cancel) ? SendFailure::kNone : failure);
  };
  auto tcp = ConnectTcp(address.host, address.port, kConnectTimeout,
                        limits_.idle, cancel);
  if (!tcp.ok()) {
    return failed(tcp.error().message(), SendFailure::kNotSent);
  }
  if (securer_ == nullptr) {
    return std::unique_ptr<ByteStream>(
        std::make_unique<TcpStream>(std::move(tcp).value()));
  }
  auto made =
      securer_->Secure(std::move(tcp).value(), address.host, limits_, cancel);
  if (!made.ok()) {
    return failed(made.error().message(), made.error().send_failure());
  }
  return std::move(made).value();
}

Result<HttpReply> SocketHttpTransport::Finish(
    const HttpRequest& request, std::unique_ptr<ByteStream> stream,
    const std::string& endpoint, ReplyExchange exchange,
    const std::atomic<bool>* cancel) {
  if (!exchange.reply.ok()) {
    // A failure after the flag was raised is the cancel's, whatever step it
    // interrupted: nothing to send again.
    const Error& error = exchange.reply.error();
    return RequestError(
        request, error.message(),
        Raised(cancel) ? SendFailure::kNone : error.send_failure());
  }
  if (exchange.keeps_connection) {
    kept_ = std::move(stream);
    kept_endpoint_ = endpoint;
  }
  return std::move(exchange.reply);
}

}  // namespace cirrun::http
