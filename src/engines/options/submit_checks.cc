// The resource checks of a submission that the Spark and Ray engines share.
#include "engines/options/submit_checks.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/ascii.h"

namespace cirrun::engines {

namespace {

bool IsGigabytes(std::string_view memory) {
  return memory.size() >= 2 && (memory.back() == 'g' || memory.back() == 'G') &&
         std::all_of(memory.begin(), memory.end() - 1, IsAsciiDigit);
}

}  // namespace

Error CheckCount(int64_t count, std::string_view option) {
  if (count == 0) {
    return Error(fmt::format("submit App Must Specify {}", option));
  }
  if (count < 0) {
    return Error(fmt::format("submit App {} must be >= 0", option));
  }
  return {};
}

Error CheckMemory(std::string_view memory, std::string_view option) {
  if (memory.empty()) {
    return Error(fmt::format("submit App Must Specify {}", option));
  }
  if (!IsGigabytes(memory)) {
    return Error(
        fmt::format("submit App {} must be in the format like 1g", option));
  }
  return {};
}

}  // namespace cirrun::engines
