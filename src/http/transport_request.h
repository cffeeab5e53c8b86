// What every HTTP transport checks in a request, and how it words failures.
#pragma once

#include <string_view>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// `<Method> "<url>": <reason>`, for example
/// `Post "http://h/": connection refused`.
Error RequestError(const HttpRequest& request, std::string_view reason);

/// Fails on a header that cannot be sent as it is (a name that is no token,
/// a value with a line break or NUL), rather than letting it split in two.
Error CheckHeaders(const HttpRequest& request);

}  // namespace cirrun::http
