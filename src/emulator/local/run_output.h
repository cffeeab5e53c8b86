// The output of a local job run: written to its file up to a cap, indexed
// as it is written, and read back as driver-log pages.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/error.h"
#include "emulator/local/line_index.h"
#include "emulator/model/driver_log.h"

namespace cirrun::emulator {

/// The longest last line quoted in a failure's reason, in bytes.
inline constexpr size_t kMaxQuotedLineBytes = 200;

/// The output a run keeps by default, in bytes.
inline constexpr int64_t kDefaultMaxOutputBytes = int64_t{1} << 30;

/// The last line of the file at `path` that holds more than blanks, without
/// its line break, cut to `kMaxQuotedLineBytes` on a UTF-8 character
/// boundary; empty when there is none or the file cannot be read.
std::string LastOutputLine(const std::string& path);

/// Thread-safe: one thread writes (Append, Close), any reads.
class RunOutput {
 public:
  /// Creates the file at `path` anew, owner-only and never through a
  /// symbolic link; "cannot create <path>: <reason>" when it cannot be.
  static Result<std::shared_ptr<RunOutput>> Create(const std::string& path,
                                                   int64_t max_bytes);
  /// The output a run of an earlier emulator left at `path`, indexed for
  /// reading; nothing more is written to it. Fails when it is not a
  /// regular file that can be read.
  static Result<std::shared_ptr<RunOutput>> Load(const std::string& path);
  ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  /// Writes `bytes` after what was written. Past `max_bytes` the rest of
  /// the output is dropped, after one line that says so.
  void Append(std::string_view bytes);
  /// No more output comes: an unfinished last line counts as a line.
  void Close();

  const std::string& path() const { return path_; }
  int64_t LineCount() const;

  /// Appends the lines of `span` (within LineCount) joined with "\n",
  /// without a line break after the last; a line longer than
  /// kMaxPageLineBytes is cut on a UTF-8 character boundary and marked.
  /// Costs a read of at most a MiB besides the lines shown.
  void AppendLines(const PageSpan& span, std::string& out) const;

 private:
  RunOutput(std::string path, int64_t max_bytes, int fd);
  void Write(std::string_view bytes);

  const std::string path_;
  const int64_t max_bytes_;
  int fd_;                    // written by the one writer only
  int64_t written_ = 0;       // of the job's own bytes
  bool dropping_ = false;     // the cap was reached
  char last_byte_ = '\n';     // of what the file holds
  mutable std::mutex mutex_;  // guards index_
  LineIndex index_;
};

}  // namespace cirrun::emulator
