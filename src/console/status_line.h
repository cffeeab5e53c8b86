// A line kept at the bottom of a terminal and rewritten in place, so that a
// long wait shows it is alive. Every other text for the same stream erases
// it first, so that it never ends up inside a line of output; it is meant
// for terminals only (see StatusLineWanted), never for a pipe or a file.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "console/terminal.h"

namespace cirrun::console {

/// Whether `stream` can carry a status line: an interactive terminal whose
/// TERM is not "dumb".
bool StatusLineWanted(Stream stream);

/// The lock of the console's streams, held by each write to standard output
/// or standard error and by the status line, so that texts and the status
/// line never interleave.
std::mutex& ConsoleLock();

/// Erases the status line when it is shown on `stream`. The caller holds
/// ConsoleLock and writes its own text to `stream` next.
void EraseStatusLineLocked(Stream stream);

/// `text` cut so that it takes at most `columns` display columns.
std::string_view FitToColumns(std::string_view text, int columns,
                              bool east_asian);

/// The status line of one stream; one exists at a time. Erased when it goes.
class StatusLine {
 public:
  /// Sends the bytes that draw and erase the line.
  using Writer = std::function<void(std::string_view bytes)>;
  /// How wide the terminal is now, in columns.
  using Columns = std::function<int()>;

  /// The line on the terminal of `stream`.
  explicit StatusLine(Stream stream);
  /// The line drawn through `writer`, on a terminal `columns` wide.
  StatusLine(Stream stream, Writer writer, Columns columns);
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  /// Shows `text`, one line without line breaks, in place of what the line
  /// shows, every secret the run knows masked; cut to one column less than
  /// the terminal's width, so that the terminal never wraps it.
  void Show(std::string_view text);

 private:
  friend void EraseStatusLineLocked(Stream stream);
  void EraseLocked();

  Stream stream_;
  Writer writer_;
  Columns columns_;
  bool east_asian_;
  // Columns the line takes now; 0 when nothing is shown. Guarded by
  // ConsoleLock().
  int shown_width_ = 0;
};

}  // namespace cirrun::console
