// https over the client's own socket client with libssl, and libcurl for
// proxies; each library loaded only when a request needs it.
#include "common/environment.h"
#include "http/curl_transport.h"
#include "http/system_http_transport.h"
#include "http/tls_transport.h"

namespace cirrun::http {

std::unique_ptr<HttpTransport> MakeSystemHttpTransport(TransportLimits limits) {
  return std::make_unique<CurlHttpTransport>("libcurl.so.4", limits);
}

std::unique_ptr<HttpTransport> MakeHttpsTransport(TransportLimits limits) {
  return std::make_unique<TlsHttpTransport>("libssl.so.3", limits);
}

bool ProxyConfigured() {
  // libcurl reads http_proxy in lower case only (an upper-case one may be
  // set by a CGI request), the others in either case; no_proxy only ever
  // narrows these.
  for (const char* name :
       {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = EnvironmentValue(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace cirrun::http
