// Log lines written to standard output.
#pragma once

#include <mutex>
#include <string_view>

#include "mlog/output.h"

namespace mlog {

/// Writes each line to file descriptor 1 with one write call, so lines from
/// different threads (or processes sharing the descriptor) never interleave.
class StdoutOutput : public Output {
 public:
  void Write(std::string_view line) override;

 private:
  std::mutex mutex_;
};

}  // namespace mlog
