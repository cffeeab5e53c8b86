// The HTTP transport the API client sends with: its own socket client for
// plain http, the system's HTTP library for https and proxies.
#pragma once

#include <atomic>
#include <memory>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// Sends plain http requests itself (SocketHttpTransport); https requests,
/// and every request of a run where a proxy is configured, go through the
/// system's HTTP library (MakeSystemHttpTransport). Never falls back from
/// one to the other. Both end a stalled request by `limits`.
class RealHttpTransport : public HttpTransport {
 public:
  explicit RealHttpTransport(TransportLimits limits = {});
  ~RealHttpTransport() override;
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  std::unique_ptr<HttpTransport> socket_;
  std::unique_ptr<HttpTransport> system_;
};

}  // namespace cirrun::http
