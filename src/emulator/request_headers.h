// Reading the headers of a received request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/sigv4.h"

namespace cirrun::emulator {

/// The value of the first header called `name`, ignoring letter case.
std::optional<std::string> HeaderValue(const api::ReceivedRequest& request,
                                       std::string_view name);

}  // namespace cirrun::emulator
