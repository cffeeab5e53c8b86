// Where finished log lines go.
#pragma once

#include <string_view>

namespace mlog {

/// A destination of log lines. Each line is written whole, in one piece, and
/// concurrent writers are serialised. Failures are swallowed: the line is lost.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(std::string_view line) = 0;
};

}  // namespace mlog
