// The status line of a wait: its text and the thread that keeps it current.
#include "engines/waiting/wait_status_line.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/control_escape.h"
#include "common/format_at.h"
#include "engines/messages.h"

namespace cirrun::engines {

// Builds the status line's text and keeps it current from two threads: the waiting one draws
// through the constructor, Read and ReadFailed, and the ticker redraws at whole seconds. Both
// share the state, the failure and the line under mutex_, which must be held when DrawLocked is
// called. The destructor ends the ticker before the line goes. Times below zero count as 0, and
// leading units that are zero are left out, so 3723 seconds read "1h02m03s".
std::string ElapsedText(std::chrono::seconds elapsed) {
  const auto total = std::max<int64_t>(elapsed.count(), 0);
  const int64_t hours = total / 3600;
  const int64_t minutes = total / 60 % 60;
  const int64_t seconds = total % 60;
  if (hours > 0) {
    return fmt::format("{}h{:02}m{:02}s", hours, minutes, seconds);
  }
  if (minutes > 0) {
    return fmt::format("{}m{:02}s", minutes, seconds);
  }
  return fmt::format("{}s", seconds);
}

std::string WaitStatusText(std::string_view id, std::string_view state,
                           std::chrono::seconds elapsed, int failures,
                           std::string_view reason) {
  constexpr FormatAt<std::string_view, std::string_view, std::string> kLine =
      kWaitStatusLine;
  // The line must stay one line whatever the service or the transport
  // put in its parts.
  std::string text = FormatText(kLine, id, state, ElapsedText(elapsed));
  if (failures > 0) {
    constexpr FormatAt<int, std::string_view> kFailure = kWaitReadFailure;
    text += FormatText(kFailure, failures, reason);
  }
  return ControlsEscaped(text, LineBreaks::kEscaped);
}

std::optional<console::Stream> StatusLineStreamFor(OutputFormat format) {
  const console::Stream stream = format == OutputFormat::kText
                                     ? console::Stream::kStdout
                                     : console::Stream::kStderr;
  if (!console::StatusLineWanted(stream)) {
    return std::nullopt;
  }
  return stream;
}

WaitStatusLine::WaitStatusLine(std::unique_ptr<console::StatusLine> line,
                               std::string id, std::string state)
    : line_(std::move(line)), id_(std::move(id)), state_(std::move(state)) {
  {
    std::lock_guard lock(mutex_);
    DrawLocked();
  }
  ticker_ = std::jthread([this](std::stop_token stop) { Tick(stop); });
}

WaitStatusLine::~WaitStatusLine() {
  // The stop request wakes the ticker from its timed wait, so the join need not sit out the rest
  // of the second.
  ticker_.request_stop();
  ticker_.join();
}

void WaitStatusLine::Read(std::string state) {
  std::lock_guard lock(mutex_);
  state_ = std::move(state);
  // Zero failures make WaitStatusText leave out the failure part, so the next draw shows the state
  // alone.
  failures_ = 0;
  reason_.clear();
  DrawLocked();
}

void WaitStatusLine::ReadFailed(int failures, std::string reason) {
  std::lock_guard lock(mutex_);
  failures_ = failures;
  reason_ = std::move(reason);
  DrawLocked();
}

void WaitStatusLine::DrawLocked() {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_);
  line_->Show(WaitStatusText(id_, state_, elapsed, failures_, reason_));
}

void WaitStatusLine::Tick(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // At whole seconds of the wait, so that the time shown never skips one
    // however long a draw took.
    const auto elapsed =
        std::chrono::floor<std::chrono::seconds>(Clock::now() - start_);
    // Counted from start_, so delays do not add up: at 7.3 s the floor is 7 and the next draw is
    // due at 8 s.
    const Clock::time_point next = start_ + elapsed + std::chrono::seconds(1);
    // Gives up the lock while waiting, so Read and ReadFailed can draw in between. The constant
    // false predicate keeps a spurious wake-up from ending the wait early; the time or a stop
    // request does.
    stopped_.wait_until(lock, stop, next, [] { return false; });
    if (stop.stop_requested()) {
      return;
    }
    DrawLocked();
  }
}

}  // namespace cirrun::engines
