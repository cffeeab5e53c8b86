// Percent-encoding of URL query texts: the form the client sends and the
// strict form that signing uses.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cirrun::api {

/// Escapes a query value as a form component: letters, digits and "-_.~"
/// stay, a blank becomes "+", every other byte "%XX" (upper-case hex).
std::string QueryEscape(std::string_view value);

/// "name=escaped&..." in ascending byte order of the names; names are
/// written unescaped.
std::string EncodeQuery(const std::map<std::string, std::string>& params);

/// Strict URI encoding for signing: letters, digits and "-_.~" stay, every
/// other byte (a blank included) becomes "%XX" (upper-case hex).
std::string UriEncode(std::string_view text);

/// Undoes query escaping: "+" is a blank and "%XX" a byte; a "%" that does
/// not start two hex digits stays as it is.
std::string QueryUnescape(std::string_view text);

}  // namespace cirrun::api
