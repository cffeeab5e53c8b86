// Splitting an endpoint URL into the parts that addressing and signing need.
#include "http/url.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "common/ascii_case.h"
#include "common/parse_int.h"

namespace cirrun::http {

namespace {

Error Invalid(std::string_view url, std::string_view reason) {
  return Error(fmt::format("invalid endpoint URL \"{}\": {}", url, reason));
}

}  // namespace

Result<UrlParts> SplitUrl(std::string_view url) {
  constexpr std::string_view kSeparator = "://";
  size_t scheme_end = url.find(kSeparator);
  if (scheme_end == std::string_view::npos) {
    return Invalid(url, "expected http:// or https://");
  }
  UrlParts parts;
  parts.scheme = AsciiLower(url.substr(0, scheme_end));
  if (parts.scheme != "http" && parts.scheme != "https") {
    return Invalid(url, "expected http:// or https://");
  }
  std::string_view rest = url.substr(scheme_end + kSeparator.size());
  // A fragment never leaves the client.
  rest = rest.substr(0, rest.find('#'));
  size_t authority_end = rest.find_first_of("/?");
  parts.authority = std::string(rest.substr(0, authority_end));
  if (parts.authority.empty()) {
    return Invalid(url, "missing host");
  }
  if (authority_end == std::string_view::npos) {
    return parts;
  }
  rest = rest.substr(authority_end);
  size_t query_start = rest.find('?');
  parts.path = std::string(rest.substr(0, query_start));
  if (query_start != std::string_view::npos) {
    parts.query = std::string(rest.substr(query_start + 1));
  }
  return parts;
}

Result<HostPort> SplitAuthority(const UrlParts& url) {
  std::string_view authority = url.authority;
  HostPort out;
  std::string_view port;
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return Error(fmt::format("invalid host \"{}\"", authority));
    }
    // In "[::1]:8080" the closing bracket is at 4, so 3 characters from position 1 give "::1", and
    // the port is what follows the colon after the bracket.
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) {
      return Error(fmt::format("invalid host \"{}\"", authority));
    }
    port = rest.empty() ? rest : rest.substr(1);
  } else {
    // Without a colon the position is npos, which makes the whole authority the host and leaves
    // the port empty.
    size_t colon = authority.rfind(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
    }
  }
  if (out.host.empty()) {
    return Error(fmt::format("invalid host \"{}\"", authority));
  }
  // A bare trailing colon, as in "h:", also ends here and takes the scheme's default.
  if (port.empty()) {
    out.port = url.scheme == "https" ? "443" : "80";
    return out;
  }
  const std::optional<uint64_t> value = ParseDigits(port);
  // The range is checked on the 64-bit value, so 65536 is refused and not wrapped to 0.
  if (!value || *value == 0 || *value > 65535) {
    return Error(fmt::format("invalid port \"{}\"", port));
  }
  out.port = std::to_string(*value);
  return out;
}

}  // namespace cirrun::http
