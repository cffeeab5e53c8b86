// The HTTP transport of the Windows build: WinHTTP.
#pragma once

#include <atomic>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// Sends each request with exactly the headers given, no overall time-out,
/// no redirects followed, http and https only, TLS peers verified against
/// the system's certificate store, the system's proxy settings. Errors read
/// `<Method> "<url>": <reason>`. A cancel flag that becomes true closes the
/// request from a watcher thread. Connecting, sending and each wait for
/// reply bytes get the idle limit of `limits`, the final reply's head its
/// head limit, as the system's time-outs measure them.
class WinHttpTransport : public HttpTransport {
 public:
  explicit WinHttpTransport(TransportLimits limits = {}) : limits_(limits) {}
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  TransportLimits limits_;
};

}  // namespace cirrun::http
