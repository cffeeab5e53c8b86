// The output file of a local job run: its lines as they are written, and
// the last of them for the reason of a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/model/driver_log.h"

namespace cirrun::emulator {

/// The longest last line quoted in a failure's reason, in bytes.
inline constexpr size_t kMaxQuotedLineBytes = 200;

/// The last line of the file at `path` that holds more than blanks, without
/// its line break, cut to `kMaxQuotedLineBytes` on a UTF-8 character
/// boundary; empty when there is none or the file cannot be read.
std::string LastOutputLine(const std::string& path);

/// The lines of a file that a running process appends to. Each Refresh
/// indexes only what was added since the last, so a page costs its own
/// lines and not the whole file.
class RunOutput {
 public:
  explicit RunOutput(std::string path);

  /// Indexes what was appended. A last line without its line break counts
  /// only once `ended`: until then its writer may still be writing it.
  void Refresh(bool ended);

  /// The lines indexed so far.
  int64_t LineCount() const;

  /// Appends the lines of `span` (within LineCount) joined with "\n",
  /// without a line break after the last.
  void AppendLines(const PageSpan& span, std::string& out) const;

 private:
  std::string path_;
  std::vector<int64_t> line_ends_;  // offset of each indexed line's end
  int64_t scanned_ = 0;             // bytes looked at for line breaks
  bool last_line_open_ = false;     // the last indexed line has no "\n"
};

}  // namespace cirrun::emulator
