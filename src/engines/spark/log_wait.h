// The wait of a driver-log view that follows a job run to its end (--wait):
// each follow poll also reads the run; once the run has ended, the rest of
// the log is read and the end is reported as every wait reports it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "common/error.h"
#include "engines/spark/log_printer.h"
#include "engines/waiting/interrupt_signals.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"

namespace cirrun::engines::spark {

/// After a run's end: page requests at most, and the pause before the last
/// one that confirms the log has nothing more.
inline constexpr int kMaxDrainRequests = 10;
inline constexpr std::chrono::milliseconds kDrainPause{1000};

/// How a follow of the driver log ended.
enum class FollowEnd { kRunEnded, kTimedOut, kInterrupted, kStopped };

/// Asks for the next page of the log and hands its text to the printer.
/// Returns the lines the page brought; nullopt when the request failed or
/// an interrupt abandoned it.
using NextLogPage = std::function<std::optional<int64_t>()>;

/// One wait of a driver-log view. The view calls Start as it begins; then,
/// on each poll of its follow, Cap for the pause, TimedOut after it and
/// AfterPage after the page; Drain once the run has ended; Report last.
class LogWait {
 public:
  /// Reads the run through `read` into `watch`, which the caller keeps and
  /// may consult once the view has run. `timeout` bounds the whole wait;
  /// without one it lasts until the run ends.
  LogWait(RunEndWatch& watch, RunReader read,
          std::optional<std::chrono::seconds> timeout);

  /// Starts the wait as the view begins: the timeout counts from now on
  /// `waiter`'s clock, which also paces the drain, and each line the watch
  /// prints comes after the texts `printer` holds.
  void Start(PollWaiter& waiter, std::shared_ptr<Printer> printer);

  /// `pause`, shortened so that it ends no later than the timeout.
  std::chrono::milliseconds Cap(std::chrono::milliseconds pause) const;
  /// Whether the timeout has passed.
  bool TimedOut() const;
  /// Runs `request` with a cancel flag that rises with `interrupt`'s, and
  /// also at the timeout, so that no request in flight outlasts it.
  void BeforeTimeout(
      const InterruptWatch& interrupt,
      const std::function<void(const std::atomic<bool>*)>& request) const;

  enum class Verdict { kGoOn, kRunEnded, kInterrupted };
  /// Called after each page of the follow: reads the run, printing its
  /// state line when the state changed. kInterrupted when an interrupt
  /// arrived during the page or the read (which it abandons). Fails with
  /// the error the watch gave up on: a refusal, or too many failed reads.
  Result<Verdict> AfterPage(const InterruptWatch& interrupt);

  /// After the run's end: asks for pages through `next_page` without a
  /// pause until one brings no lines, then once more after kDrainPause, at
  /// most kMaxDrainRequests in all. When that does not confirm the end of
  /// the log (the limit, a failed page, an interrupt or `stop` cut it
  /// short), prints the red "日志可能不完整".
  void Drain(const NextLogPage& next_page, const std::stop_token& stop,
             const InterruptWatch& interrupt);

  /// Prints the closing line of the wait (the view has closed its printer)
  /// and returns the exit status: the run's own after its end,
  /// kExitWaitTimedOut, kExitWaitInterrupted or kExitWaitTerminated after
  /// an interrupt, kExitWaitInterrupted without a line after a stop. Fails
  /// with `end`'s error.
  Result<int> Report(const Result<FollowEnd>& end) const;

 private:
  RunEndWatch& watch_;
  RunReader read_;
  std::optional<std::chrono::seconds> timeout_;
  PollWaiter* waiter_ = nullptr;
  std::shared_ptr<Printer> printer_;
  std::optional<WaitDeadline> deadline_;
};

}  // namespace cirrun::engines::spark
