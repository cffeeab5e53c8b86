// The resource checks of a submission that the Spark and Ray engines share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "engines/options/field_options.h"

namespace cirrun::engines {

/// A count option's value: 0 fails with "submit App Must Specify <option>",
/// a negative one with "submit App <option> must be >= 0".
Error CheckCount(int64_t count, std::string_view option);

/// A memory option's value: empty fails with "submit App Must Specify
/// <option>", anything but ASCII digits followed by one "g" or "G" with
/// "submit App <option> must be in the format like 1g".
Error CheckMemory(std::string_view memory, std::string_view option);

/// The first failure of the checks of the resource options `names`, in
/// that order: a name of `counts` has its field of `data` checked with
/// CheckCount, a name of `memories` with CheckMemory.
template <class Data, size_t kNames, size_t kCounts, size_t kMemories>
Error CheckResources(
    const Data& data, const std::array<std::string_view, kNames>& names,
    const std::array<FieldOption<Data, int64_t>, kCounts>& counts,
    const std::array<FieldOption<Data, std::string>, kMemories>& memories) {
  for (std::string_view name : names) {
    Error error;
    if (const auto* count = FindFieldOption(counts, name)) {
      error = CheckCount(data.*(count->field), name);
    } else if (const auto* memory = FindFieldOption(memories, name)) {
      error = CheckMemory(data.*(memory->field), name);
    }
    if (!error.ok()) {
      return error;
    }
  }
  return {};
}

}  // namespace cirrun::engines
