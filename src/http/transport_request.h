// What every HTTP transport checks in a request, and how it words failures.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/headers.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// `<Method> "<url>": <reason>`, for example
/// `Post "http://h/": connection refused`, which got as far as `failure`.
Error RequestError(const HttpRequest& request, std::string_view reason,
                   SendFailure failure = SendFailure::kNone);

/// The headers `request` goes out with, in order: a Host header of
/// `authority` first when the request names none, the request's own as they
/// stand, then Content-Length when a request of any method but GET names
/// none.
HeaderList WireHeaders(const HttpRequest& request, std::string_view authority);

/// Fails on a header that cannot be sent as it is (a name that is no token,
/// a value with a line break or NUL), rather than letting it split in two.
Error CheckHeaders(const HttpRequest& request);

/// The reasons a request fails with when a TransportLimits bound is reached,
/// the limit written "60 s" (or "250 ms" when not whole seconds): the reply
/// brought no byte for `limit` ("no reply byte for 60 s"), the server took
/// no byte of the request for `limit`, or the reply's status line and
/// headers were not complete within `limit`.
std::string IdleReason(std::chrono::milliseconds limit);
std::string SendIdleReason(std::chrono::milliseconds limit);
std::string HeadReason(std::chrono::milliseconds limit);
/// The TLS handshake was not complete within `limit`.
std::string HandshakeReason(std::chrono::milliseconds limit);
/// The reply body brought fewer than `bytes` in `window`.
std::string SlowBodyReason(size_t bytes, std::chrono::milliseconds window);

}  // namespace cirrun::http
