// The HTTP transport the API client sends with: its own socket client for
// plain http, TLS on it for https, the system's HTTP library for proxies.
#pragma once

#include <atomic>
#include <memory>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// Every request of a run where a proxy is configured goes through the
/// system's HTTP library (MakeSystemHttpTransport); else https requests go
/// through MakeHttpsTransport and plain http ones through the client's own
/// SocketHttpTransport. Never falls back from one to another. All end a
/// stalled request by `limits`.
class RealHttpTransport : public HttpTransport {
 public:
  explicit RealHttpTransport(TransportLimits limits = {});
  ~RealHttpTransport() override;
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  std::unique_ptr<HttpTransport> socket_;
  std::unique_ptr<HttpTransport> https_;
  std::unique_ptr<HttpTransport> system_;
};

}  // namespace cirrun::http
