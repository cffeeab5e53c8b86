// The status line of a wait on a terminal: which run, its state, how long
// the wait has lasted and the last read that failed, redrawn every second so
// that a silent service shows as such and not as a hung client.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "console/status_line.h"
#include "engines/outcome.h"

namespace cirrun::engines {

/// The elapsed time as the status line shows it: "45s", "2m05s",
/// "1h02m03s".
std::string ElapsedText(std::chrono::seconds elapsed);

/// The status line's text; `failures` > 0 adds the last read failure,
/// `reason`.
std::string WaitStatusText(std::string_view id, std::string_view state,
                           std::chrono::seconds elapsed, int failures,
                           std::string_view reason);

/// The stream that carries a wait's lines in `format` (standard output in
/// text mode, standard error in JSON mode) when it can take a status line.
std::optional<console::Stream> StatusLineStreamFor(OutputFormat format);

/// A wait's status line, drawn at once and then at each whole second of the
/// wait on a thread of its own; erased when it goes.
class WaitStatusLine {
 public:
  WaitStatusLine(std::unique_ptr<console::StatusLine> line, std::string id,
                 std::string state);
  ~WaitStatusLine();
  WaitStatusLine(const WaitStatusLine&) = delete;
  WaitStatusLine& operator=(const WaitStatusLine&) = delete;

  /// A read succeeded: its state from now on, no failure.
  void Read(std::string state);
  /// The `failures`-th read in a row failed with `reason`.
  void ReadFailed(int failures, std::string reason);

 private:
  void DrawLocked();
  void Tick(const std::stop_token& stop);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start_ = Clock::now();
  std::unique_ptr<console::StatusLine> line_;
  std::string id_;
  std::mutex mutex_;  // guards the fields below and the drawing
  std::condition_variable_any stopped_;
  std::string state_;
  int failures_ = 0;
  std::string reason_;
  // Last, so that the thread ends before anything it uses goes.
  std::jthread ticker_;
};

}  // namespace cirrun::engines
