// The HTTP transport that really sends: libcurl.
#pragma once

#include <atomic>

#include "api/http_transport.h"
#include "common/error.h"

namespace cirrun::api {

/// Sends each request on a fresh connection with exactly the headers given
/// (no User-Agent or Expect of its own), no overall time-out, no redirects
/// followed, http and https only, TLS peers verified against the system
/// trust store. Errors read `<Method> "<url>": <reason>`, for example
/// `Post "http://h/": Couldn't connect to server`. Logs nothing.
class RealHttpTransport : public HttpTransport {
 public:
  RealHttpTransport();
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;
};

}  // namespace cirrun::api
