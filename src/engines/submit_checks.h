// The resource checks of a submission that the Spark and Ray engines share.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"

namespace cirrun::engines {

/// A count option's value: 0 fails with "submit App Must Specify <option>",
/// a negative one with "submit App <option> must be >= 0".
Error CheckCount(int64_t count, std::string_view option);

/// A memory option's value: empty fails with "submit App Must Specify
/// <option>", anything but ASCII digits followed by one "g" or "G" with
/// "submit App <option> must be in the format like 1g".
Error CheckMemory(std::string_view memory, std::string_view option);

}  // namespace cirrun::engines
