// The HTTP transport for https and proxies: libcurl, loaded when first
// needed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

struct CurlApi;

/// Sends requests with exactly the headers given
/// (no User-Agent or Expect of its own), no overall time-out, no redirects
/// followed, http and https only, TLS peers verified against the system
/// trust store or the authorities named by CURL_CA_BUNDLE or SSL_CERT_FILE
/// and SSL_CERT_DIR; proxies as libcurl reads them from the environment.
/// Connecting and handshaking together get the idle limit of `limits`;
/// from the request on, `limits` end a transfer that stalls, judged about
/// once a second. A request that allows it (may_resend_on_stale) goes over
/// a connection an earlier one left open; any other over a new one. Errors
/// read `<Method> "<url>": <reason>`, also when
/// `library` cannot be loaded. Logs nothing.
class CurlHttpTransport : public HttpTransport {
 public:
  explicit CurlHttpTransport(std::string library = "libcurl.so.4",
                             TransportLimits limits = {});
  ~CurlHttpTransport() override;
  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>* cancel) override;

 private:
  std::string library_;
  TransportLimits limits_;
  std::unique_ptr<CurlApi> api_;
  void* easy_ = nullptr;  // the library's handle, made by the first request
  std::string load_failure_;
};

}  // namespace cirrun::http
