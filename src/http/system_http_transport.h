// What each platform sends https and proxied requests with: on Linux the
// client's own socket client with libssl, and libcurl for proxies; WinHTTP
// for both on Windows.
#pragma once

#include <memory>

#include "http/http_transport.h"

namespace cirrun::http {

/// The transport for every request of a run that goes through a proxy,
/// ending a stalled request by `limits`.
std::unique_ptr<HttpTransport> MakeSystemHttpTransport(TransportLimits limits);

/// The transport for https requests when no proxy is configured.
std::unique_ptr<HttpTransport> MakeHttpsTransport(TransportLimits limits);

/// Whether the user has set a proxy that the system's HTTP library would
/// use: on Linux a proxy variable libcurl reads (http_proxy, https_proxy,
/// HTTPS_PROXY, all_proxy, ALL_PROXY), on Windows a proxy or a proxy
/// script in the user's or the machine's settings.
bool ProxyConfigured();

}  // namespace cirrun::http
