// The one mask that stands in for every credential shown or logged.
#pragma once

#include <string_view>

namespace cirrun {

/// Replaces a credential in any text form; reveals neither characters nor
/// length, and is the same for an empty credential.
inline constexpr std::string_view kSecretMask = "******";

}  // namespace cirrun
