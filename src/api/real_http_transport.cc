// The HTTP transport the API client sends with: its own socket client for
// plain http, the system's HTTP library for https and proxies.
#include "api/real_http_transport.h"

#include "api/socket_transport.h"
#include "api/system_http_transport.h"
#include "common/ascii_case.h"

namespace cirrun::api {

RealHttpTransport::RealHttpTransport()
    : socket_(std::make_unique<SocketHttpTransport>()),
      system_(MakeSystemHttpTransport()) {}

RealHttpTransport::~RealHttpTransport() = default;

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  bool plain = AsciiLower(request.url.substr(0, 7)) == "http://";
  if (plain && !ProxyConfigured()) {
    return socket_->Send(request, cancel);
  }
  return system_->Send(request, cancel);
}

}  // namespace cirrun::api
