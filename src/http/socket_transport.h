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
#include "http/tcp_stream.h"

namespace cirrun::http {

/// Turns a connected socket into the stream a request goes over.
class StreamSecurer {
 public:
  virtual ~StreamSecurer() = default;
  /// The stream over `tcp` to `host` (a name or an address without
  /// brackets), each wait at most `idle`; or why it cannot be had, a reason
  /// without the request: SendFailure::kNotSent when the connection failed
  /// on the way (a reset, a stall), kNone for a verdict (a certificate
  /// refused) that another try would only repeat.
  virtual Result<std::unique_ptr<ByteStream>> Secure(
      TcpStream tcp, const std::string& host, std::chrono::milliseconds idle,
      const std::atomic<bool>* cancel) = 0;
};

/// Sends each request on a fresh connection with exactly the headers given,
/// a Host header from the URL when none is given, and Content-Length for
/// requests other than GET. No overall time-out; each address of the host
/// gets ten seconds to accept the connection, all of them together the
/// idle limit, and `limits` end a request that stalls. With a `securer`
/// (which must outlive the transport), every request goes over the stream
/// it makes of the connection. Errors read `<Method> "<url>": <reason>`.
/// Logs nothing.
class SocketHttpTransport : public HttpTransport {
 public:
  explicit SocketHttpTransport(TransportLimits limits = {},
                               StreamSecurer* securer = nullptr)
      : limits_(limits), securer_(securer) {}
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  TransportLimits limits_;
  StreamSecurer* securer_;
};

}  // namespace cirrun::http
