// The endpoint used when the settings name none.
#pragma once

#include <string>
#include <string_view>

namespace cirrun::api {

/// "http://vxo.<region>.<domain>", the domain being a build setting. An empty
/// region yields two dots in a row; nothing checks it.
std::string DefaultEndpoint(std::string_view region);

}  // namespace cirrun::api
