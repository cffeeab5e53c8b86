// Helpers shared by the fuzz targets: the input as text, split into pieces,
// and a quiet log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/split.h"
#include "mlog/log.h"

namespace cirrun::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The pieces of `text` between NUL bytes: the way seed files spell a
/// command line or a list of cells.
inline std::vector<std::string> SplitAtNul(std::string_view text) {
  return SplitAtEvery(text, '\0');
}

/// Keeps log entries off standard output, where they would only slow the
/// run: no level reaches the threshold.
inline void QuietLog() {
  mlog::Init({.DisableStdOut = true,
              .Level = mlog::kLevelError + 1,
              .DisableUdpLog = true});
}

}  // namespace cirrun::fuzz
