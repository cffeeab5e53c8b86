// The HTTP transport for https: the client's own socket client with TLS
// from libssl, loaded when first needed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/error.h"
#include "http/http_transport.h"
#include "http/socket_transport.h"

namespace cirrun::http {

/// Sends https requests as SocketHttpTransport sends plain ones (the same
/// limits, cancel flag, reply limit and reasons), over TLS 1.2 or later
/// with the server verified: its chain against the authorities the user
/// names (UserTrustLocations) or else the system's hashed certificate
/// folder, looked up one certificate at a time (the system's bundle file
/// where the folder has no hash links), its name or address, its dates.
/// `library` is loaded on the first request, and nothing before. Errors
/// read `<Method> "<url>": <reason>`, also when `library` cannot be loaded.
/// Logs nothing.
class TlsHttpTransport : public HttpTransport {
 public:
  explicit TlsHttpTransport(std::string library = "libssl.so.3",
                            TransportLimits limits = {});
  ~TlsHttpTransport() override;
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  std::string library_;
  TransportLimits limits_;
  std::unique_ptr<StreamSecurer> securer_;
  std::unique_ptr<SocketHttpTransport> socket_;
  std::string load_failure_;
};

}  // namespace cirrun::http
