// How often one request may be sent: the setting, read strictly.
#pragma once

#include <string_view>

#include "common/error.h"

namespace cirrun::api {

/// The most attempts a setting may ask for.
inline constexpr int kMostAttempts = 10;

/// The number of attempts `text` asks for: ASCII digits only, 1 to
/// kMostAttempts; 1 when it is empty (the setting is not given). Fails with
/// "invalid MaxAttempts <text>: must be an integer from 1 to 10".
Result<int> ParseMaxAttempts(std::string_view text);

}  // namespace cirrun::api
