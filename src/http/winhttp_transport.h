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
/// request from a watcher thread.
class WinHttpTransport : public HttpTransport {
 public:
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;
};

}  // namespace cirrun::http
