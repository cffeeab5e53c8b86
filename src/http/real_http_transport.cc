// The HTTP transport the API client sends with: its own socket client for
// plain http, TLS on it for https, the system's HTTP library for proxies.
#include "http/real_http_transport.h"

#include "common/ascii_case.h"
#include "http/socket_transport.h"
#include "http/system_http_transport.h"

namespace cirrun::http {

RealHttpTransport::RealHttpTransport(TransportLimits limits)
    : socket_(std::make_unique<SocketHttpTransport>(limits)),
      https_(MakeHttpsTransport(limits)),
      system_(MakeSystemHttpTransport(limits)) {}

RealHttpTransport::~RealHttpTransport() = default;

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  if (ProxyConfigured()) {
    return system_->Send(request, cancel);
  }
  const std::string scheme = AsciiLower(request.url.substr(0, 8));
  if (scheme.starts_with("http://")) {
    return socket_->Send(request, cancel);
  }
  if (scheme == "https://") {
    return https_->Send(request, cancel);
  }
  return system_->Send(request, cancel);
}

}  // namespace cirrun::http
