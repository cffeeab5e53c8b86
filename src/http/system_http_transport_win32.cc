// WinHTTP for https and proxies: the system's certificate store and proxy
// settings.
#include <windows.h>
// windows.h first: winhttp.h needs its types.
#include <winhttp.h>

#include "http/system_http_transport.h"
#include "http/winhttp_transport.h"

namespace cirrun::http {

std::unique_ptr<HttpTransport> MakeSystemHttpTransport(TransportLimits limits) {
  return std::make_unique<WinHttpTransport>(limits);
}

std::unique_ptr<HttpTransport> MakeHttpsTransport(TransportLimits limits) {
  return std::make_unique<WinHttpTransport>(limits);
}

bool ProxyConfigured() {
  // Automatic discovery alone (WPAD) does not count: like libcurl on Linux,
  // plain http then goes straight to the endpoint.
  bool named = false;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  if (WinHttpGetIEProxyConfigForCurrentUser(&user)) {
    named = user.lpszProxy != nullptr || user.lpszAutoConfigUrl != nullptr;
    for (LPWSTR text :
         {user.lpszProxy, user.lpszProxyBypass, user.lpszAutoConfigUrl}) {
      if (text != nullptr) {
        GlobalFree(text);
      }
    }
  }
  WINHTTP_PROXY_INFO machine{};
  if (WinHttpGetDefaultProxyConfiguration(&machine)) {
    named = named || machine.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    for (LPWSTR text : {machine.lpszProxy, machine.lpszProxyBypass}) {
      if (text != nullptr) {
        GlobalFree(text);
      }
    }
  }
  return named;
}

}  // namespace cirrun::http
