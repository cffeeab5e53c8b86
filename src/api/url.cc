// Splitting an endpoint URL into the parts that addressing and signing need.
#include "api/url.h"

#include <fmt/format.h>

#include "common/ascii_case.h"

namespace cirrun::api {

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
  // Must come before the cut below, since substr throws when it starts at npos; path and query are
  // left unset.
  if (authority_end == std::string_view::npos) {
    return parts;
  }
  rest = rest.substr(authority_end);
  // Only the first "?" splits: "/a?b?c" gives path "/a" and query "b?c", while "?b" gives an empty
  // path.
  size_t query_start = rest.find('?');
  parts.path = std::string(rest.substr(0, query_start));
  if (query_start != std::string_view::npos) {
    parts.query = std::string(rest.substr(query_start + 1));
  }
  return parts;
}

}  // namespace cirrun::api
