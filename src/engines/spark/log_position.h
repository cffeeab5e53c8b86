// Next-line positions of the driver-log view, computed from page metas that
// the service supplies and nothing has checked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "api/datas/spark_log.h"

namespace cirrun::engines::spark {

/// Lines a page brought: its count, or none when the count is negative.
inline int64_t LinesBrought(const datas::SparkLogResponseMetaV1& meta) {
  return std::max<int64_t>(meta.Count, 0);
}

/// The line after a page's lines: position plus the lines brought, held at
/// the 64-bit limit rather than wrapping to a line before the page.
inline int64_t LineAfterPage(const datas::SparkLogResponseMetaV1& meta) {
  const int64_t lines = LinesBrought(meta);
  if (meta.Position > 0 &&
      lines > std::numeric_limits<int64_t>::max() - meta.Position) {
    return std::numeric_limits<int64_t>::max();
  }
  return meta.Position + lines;
}

}  // namespace cirrun::engines::spark
