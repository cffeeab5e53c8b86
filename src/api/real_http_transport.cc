// The HTTP transport the API client sends with: its own socket client for
// plain http, libcurl for https and proxies.
#include "api/real_http_transport.h"

#include <cstdlib>

#include "api/curl_transport.h"
#include "api/socket_transport.h"
#include "common/ascii_case.h"

namespace cirrun::api {

RealHttpTransport::RealHttpTransport()
    : socket_(std::make_unique<SocketHttpTransport>()),
      curl_(std::make_unique<CurlHttpTransport>()) {}

RealHttpTransport::~RealHttpTransport() = default;

bool ProxyConfigured() {
  // libcurl reads http_proxy in lower case only (an upper-case one may be
  // set by a CGI request), the others in either case; no_proxy only ever
  // narrows these.
  for (const char* name :
       {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  bool plain = AsciiLower(request.url.substr(0, 7)) == "http://";
  if (plain && !ProxyConfigured()) {
    return socket_->Send(request, cancel);
  }
  return curl_->Send(request, cancel);
}

}  // namespace cirrun::api
