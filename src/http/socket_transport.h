// The HTTP transport for plain http: HTTP/1.1 over a socket of its own.
#pragma once

#include <atomic>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// Sends each request on a fresh connection with exactly the headers given,
/// a Host header from the URL when none is given, and Content-Length for
/// requests other than GET. No overall time-out; each address of the host
/// gets ten seconds to accept the connection, all of them together the
/// idle limit, and `limits` end a request that stalls. Errors read
/// `<Method> "<url>": <reason>`. Logs nothing.
class SocketHttpTransport : public HttpTransport {
 public:
  explicit SocketHttpTransport(TransportLimits limits = {}) : limits_(limits) {}
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  TransportLimits limits_;
};

}  // namespace cirrun::http
