// The request id that marks every request of one run.
#pragma once

#include <string>

#include "common/error.h"

namespace cirrun::api {

/// A random (version 4) UUID: 36 characters, lower-case hex in 8-4-4-4-12
/// form. Fails when the random source is unavailable.
Result<std::string> NewRequestId();

}  // namespace cirrun::api
