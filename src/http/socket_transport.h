// The HTTP transport of the client's own: HTTP/1.1 over a socket, with TLS
// put on top by a securer for https.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "common/error.h"
#include "http/byte_stream.h"
#include "http/http_transport.h"
#include "http/reply_exchange.h"
#include "http/tcp_stream.h"
#include "http/url.h"

namespace cirrun::http {

/// Turns a connected socket into the stream a request goes over.
class StreamSecurer {
 public:
  virtual ~StreamSecurer() = default;
  /// The stream over `tcp` to `host` (a name or an address without
  /// brackets), within `limits` (idle, handshake); or why it cannot be had, a
  /// reason without the request: SendFailure::kNotSent when the connection
  /// failed on the way (a reset, a stall), kNone for a verdict (a certificate
  /// refused) that another try would only repeat.
  virtual Result<std::unique_ptr<ByteStream>> Secure(
      TcpStream tcp, const std::string& host, const TransportLimits& limits,
      const std::atomic<bool>* cancel) = 0;
};

/// Sends requests with exactly the headers given,
/// a Host header from the URL when none is given, and Content-Length for
/// requests other than GET. No overall time-out; each address of the host
/// gets ten seconds to accept the connection, all of them together the
/// idle limit, and `limits` end a request that stalls. With a `securer`
/// (which must outlive the transport), every request goes over the stream
/// it makes of the connection. A connection the server keeps open carries
/// the next request to the same host and port; when it fails before any
/// byte of the reply, a request that allows it (may_resend_on_stale) goes
/// once more on a new connection, any other fails as on a fresh one.
/// Errors read `<Method> "<url>": <reason>`. Logs nothing.
class SocketHttpTransport : public HttpTransport {
 public:
  explicit SocketHttpTransport(TransportLimits limits = {},
                               StreamSecurer* securer = nullptr)
      : limits_(limits), securer_(securer) {}
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  // A new connection to `address`, secured when there is a securer.
  Result<std::unique_ptr<ByteStream>> Connect(const HttpRequest& request,
                                              const HostPort& address,
                                              const std::atomic<bool>* cancel);
  // The reply of `exchange` or its error about `request`; keeps `stream`
  // for the next request to `endpoint` when the reply allows it.
  Result<HttpReply> Finish(const HttpRequest& request,
                           std::unique_ptr<ByteStream> stream,
                           const std::string& endpoint, ReplyExchange exchange,
                           const std::atomic<bool>* cancel);

  TransportLimits limits_;
  StreamSecurer* securer_;
  // The connection of the last reply, while the server keeps it open.
  std::unique_ptr<ByteStream> kept_;
  std::string kept_endpoint_;  // "host:port" that it goes to
};

}  // namespace cirrun::http
