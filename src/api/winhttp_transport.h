// The HTTP transport of the Windows build: WinHTTP.
#pragma once

#include <atomic>

#include "api/http_transport.h"
#include "common/error.h"

namespace cirrun::api {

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

}  // namespace cirrun::api
