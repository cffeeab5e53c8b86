// The one line that reports a failure in JSON mode.
#pragma once

#include <string>

#include "common/error.h"

namespace cirrun::cli {

/// {"Error":{"Message":...,"Code":...,"RequestId":...}} for `error`, with
/// `message` as its text: the service's Code and RequestId of a refusal,
/// else 0 and "".
std::string ErrorObjectLine(const Error& error, const std::string& message);

}  // namespace cirrun::cli
