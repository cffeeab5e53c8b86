// The passwords that proxy settings in the environment carry, known as
// secrets of the run before any request is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cirrun {

/// The proxy variables whose value may name a user and a password.
inline constexpr std::string_view kProxyVariables[] = {
    "http_proxy",  "HTTP_PROXY", "https_proxy",
    "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

/// The password part of a proxy setting such as
/// "http://user:p%40ss@host:3128": what follows the first ":" of the part
/// before the last "@" (after the scheme, when there is one), as written
/// and percent-decoded; nothing without one. A malformed setting counts the
/// same way, so that its password is hidden wherever it is quoted.
std::vector<std::string> ProxyPasswordSpellings(std::string_view setting);

/// Remembers the password of every proxy variable set (ProxyPasswordSpellings)
/// as a secret of the run.
void RememberProxyPasswords();

}  // namespace cirrun
