// Splitting an endpoint URL into the parts that addressing and signing need.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::http {

/// The parts of an absolute http or https URL, as written (nothing decoded).
struct UrlParts {
  std::string scheme;     // lower-cased: "http" or "https"
  std::string authority;  // host[:port], what the Host header carries
  std::string path;       // "" or from the first "/" up to "?" or "#"
  std::string query;      // after "?" up to "#", without the "?"
};

/// Splits `url`. Fails with `invalid endpoint URL "<url>": <reason>` when the
/// scheme is not http or https, or the host is missing.
Result<UrlParts> SplitUrl(std::string_view url);

/// Where to connect: a host name or address (an IPv6 address without its
/// brackets) and a port.
struct HostPort {
  std::string host;
  std::string port;
};

/// Splits an authority "host[:port]" or "[v6]:port", the port defaulting
/// to the scheme's. Fails on an empty host or a port that is not a number
/// from 1 to 65535.
Result<HostPort> SplitAuthority(const UrlParts& url);

}  // namespace cirrun::http
