// Recording line starts sparsely as text arrives.
#include "emulator/local/line_index.h"

#include <algorithm>
#include <cstring>

namespace cirrun::emulator {
namespace {

constexpr int64_t kLinesPerStart = 1000;
// Bounds what a page skips from a recorded start to its first line.
constexpr int64_t kBytesPerStart = 1024 * 1024;

}  // namespace

void LineIndex::Add(std::string_view bytes) {
  const char* data = bytes.data();
  size_t rest = bytes.size();
  while (rest > 0) {
    const void* found = std::memchr(data, '\n', rest);
    if (found == nullptr) {
      break;
    }
    const auto step =
        static_cast<size_t>(static_cast<const char*>(found) - data) + 1;
    // `size_` is the offset of `data` here, so this is the offset of the line break itself; the
    // line's length is measured from `open_start_`, which may lie in an earlier call's bytes.
    const int64_t line_end = size_ + static_cast<int64_t>(step) - 1;
    const int64_t next = line_end + 1;
    ++lines_;
    // `lines_` already counts the line just ended, so it is also the 0-based number of the line
    // starting at `next`.
    if (lines_ % kLinesPerStart == 0 ||
        line_end - open_start_ > kMaxPageLineBytes ||
        next - starts_.back().offset >= kBytesPerStart) {
      starts_.push_back({.line = lines_, .offset = next});
    }
    open_start_ = next;
    size_ = next;
    data += step;
    rest -= step;
  }
  // An unended tail moves only `size_`; `open_start_` stays, so a later call measures the whole
  // line.
  size_ += static_cast<int64_t>(rest);
}

void LineIndex::Finish() { finished_ = true; }

int64_t LineIndex::LineCount() const {
  return lines_ + (finished_ && size_ > open_start_ ? 1 : 0);
}

int64_t LineIndex::CountedEnd() const {
  if (finished_) {
    return size_;
  }
  // Before the finish, "ab\ncd" has `open_start_` 3 and gives 2, the offset of its line break.
  return open_start_ == 0 ? 0 : open_start_ - 1;
}

LineStart LineIndex::StartBefore(int64_t line) const {
  const auto after =
      std::upper_bound(starts_.begin(), starts_.end(), line,
                       [](int64_t wanted, const LineStart& start) {
                         return wanted < start.line;
                       });
  return *(after - 1);
}

std::optional<int64_t> LineIndex::RecordedStart(int64_t line) const {
  const LineStart start = StartBefore(line);
  if (start.line != line) {
    return std::nullopt;
  }
  return start.offset;
}

}  // namespace cirrun::emulator
