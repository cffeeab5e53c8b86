// The HTTP transport the API client sends with: its own socket client for
// plain http, the system's HTTP library for https and proxies.
#include "http/real_http_transport.h"

#include "common/ascii_case.h"
#include "http/socket_transport.h"
#include "http/system_http_transport.h"

namespace cirrun::http {

RealHttpTransport::RealHttpTransport(TransportLimits limits)
    : socket_(std::make_unique<SocketHttpTransport>(limits)),
      system_(MakeSystemHttpTransport(limits)) {}

RealHttpTransport::~RealHttpTransport() = default;

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  bool plain = AsciiLower(request.url.substr(0, 7)) == "http://";
  if (plain && !ProxyConfigured()) {
    return socket_->Send(request, cancel);
  }
  return system_->Send(request, cancel);
}

}  // namespace cirrun::http
