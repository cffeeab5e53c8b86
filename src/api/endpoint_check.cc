// Refusing an Endpoint setting that could not be sent as written.
#include "api/endpoint_check.h"

#include <algorithm>

namespace cirrun::api {

namespace {

bool IsBlankOrControl(unsigned char c) { return c <= ' ' || c == 0x7F; }

// The part that names the server: after the scheme, if any, up to the path,
// query or fragment.
std::string_view Authority(std::string_view url) {
  constexpr std::string_view kSeparator = "://";
  if (size_t scheme_end = url.find(kSeparator);
      scheme_end != std::string_view::npos) {
    url.remove_prefix(scheme_end + kSeparator.size());
  }
  return url.substr(0, url.find_first_of("/?#"));
}

}  // namespace

Error CheckEndpoint(std::string_view endpoint) {
  if (std::any_of(endpoint.begin(), endpoint.end(), [](char c) {
        return IsBlankOrControl(static_cast<unsigned char>(c));
      })) {
    return Error(
        "Properties.Endpoint: a URL must not hold blanks or control "
        "characters");
  }
  if (Authority(endpoint).find('@') != std::string_view::npos) {
    return Error(
        "Properties.Endpoint: a URL must not hold a user name or password");
  }
  return {};
}

}  // namespace cirrun::api
