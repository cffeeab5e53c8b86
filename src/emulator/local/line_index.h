// A sparse index of the lines of a growing text: where some lines start,
// enough that any line is reached by a short, bounded read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cirrun::emulator {

/// A page shows at most this many bytes of one line; a longer line is cut.
inline constexpr int64_t kMaxPageLineBytes = 32 * 1024;

/// Where line `line` (0-based) starts in the text.
struct LineStart {
  int64_t line = 0;
  int64_t offset = 0;
};

/// Records the start of every 1,000th line, of the line after one longer
/// than kMaxPageLineBytes, and of the first line after each further MiB, so
/// it costs a few bytes per thousand lines, and from a recorded start the
/// lines before any line hold at most a MiB.
class LineIndex {
 public:
  /// Indexes `bytes`, which follow what was indexed before.
  void Add(std::string_view bytes);
  /// Ends the text: an unfinished last line counts from now on.
  void Finish();

  /// The lines so far: those ended by a line break, then the unfinished
  /// last one once finished.
  int64_t LineCount() const;
  /// Where the counted lines end (a last line break not included).
  int64_t CountedEnd() const;

  /// The latest recorded start at or before `line`.
  LineStart StartBefore(int64_t line) const;
  /// The start of `line` when it is recorded; always so for the line after
  /// one longer than kMaxPageLineBytes.
  std::optional<int64_t> RecordedStart(int64_t line) const;

 private:
  std::vector<LineStart> starts_{{.line = 0, .offset = 0}};
  int64_t lines_ = 0;       // lines ended by a line break
  int64_t size_ = 0;        // bytes indexed
  int64_t open_start_ = 0;  // where the line not yet ended starts
  bool finished_ = false;
};

}  // namespace cirrun::emulator
