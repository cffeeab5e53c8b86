// The transport the API client sends with on Windows: WinHTTP.
#include "api/curl_transport.h"
#include "api/winhttp_transport.h"

namespace cirrun::api {

RealHttpTransport::RealHttpTransport() = default;

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  return WinHttpTransport().Send(request, cancel);
}

}  // namespace cirrun::api
