// Waiting for a job run's end: when a run has ended and whether it
// succeeded, what is printed on the way and at the end, and the exit status
// that tells a script how the wait ended.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/format_at.h"
#include "console/message.h"
#include "console/status_line.h"
#include "engines/outcome.h"
#include "engines/waiting/interrupt_signals.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/wait_status_line.h"

namespace cirrun::engines {

/// Exit statuses of a run that waited.
inline constexpr int kExitRunSucceeded = 0;
inline constexpr int kExitRunNotSucceeded = 2;
inline constexpr int kExitWaitTimedOut = 124;
inline constexpr int kExitWaitInterrupted = 130;
inline constexpr int kExitWaitTerminated = 143;

/// What one read of a job run says about its end.
struct RunReading {
  std::string state;
  std::string end_time;
  std::string error_reason;
};

/// Whether the run can change no more: it has an end time, or its state is
/// one of the final ones (ASCII case ignored).
bool RunHasEnded(const RunReading& reading);
/// Whether the run ended in one of the successful states.
bool RunSucceeded(const RunReading& reading);

/// The outcome of one read.
struct RunRead {
  enum class Kind {
    kRead,     // the reply decoded and was accepted
    kFailed,   // the transport failed or the reply did not decode: try again
    kRefused,  // the service refused: the wait ends
  };
  Kind kind = Kind::kRead;
  RunReading reading;
  Error error;  // when not kRead
  /// With kRead in JSON mode: the run's record as a script reads it.
  std::optional<std::string> document;
};

/// Reads the run once; the request is abandoned when `cancel` becomes true.
using RunReader = std::function<RunRead(const std::atomic<bool>* cancel)>;

/// Failed reads in a row after which the wait gives up.
inline constexpr int kMaxFailedReads = 5;

/// Where the lines of a wait go, each with its colour: text mode prints
/// them on standard output, JSON mode on standard error (see WaitLinesFor).
using WaitLineSink = std::function<void(console::Color, std::string line)>;

/// The state of one wait: the run's last reading, what was last shown, the
/// failures in a row. Sends the state line on each change of state and the
/// closing line of the wait to its sink.
class RunEndWatch {
 public:
  /// `resume_command` is printed after a time-out or an interrupt, so that
  /// the user can wait again.
  RunEndWatch(std::string id, std::string resume_command, WaitLineSink lines);

  /// Called before each line the watch prints (a view that prints on a
  /// thread of its own writes out what it holds first).
  std::function<void()> before_print;
  /// When set, a wait that stops before the run's end (a time-out or an
  /// interrupt) cancels the run through it first. Its success replaces the
  /// closing line by "已取消作业运行【<id>】"; its failure is printed before
  /// the closing line, which still offers the resume command.
  std::function<Error()> cancel_run;
  /// When set, the wait keeps a status line through what it makes (see
  /// WaitStatusLine) from Begin to its end; after the kMaxFailedReads-th
  /// failed read in a row it also prints the resume line.
  std::function<std::unique_ptr<console::StatusLine>()> new_status_line;

  /// A state the action itself has already shown: no state line for it.
  void NoteShown(const RunReading& reading);
  /// The state the submit's reply named: the one shown until a read names
  /// one.
  void NoteSubmitted(std::string state);
  /// Called as the wait starts reading the run.
  void Begin();
  /// The document of the run as last read, if a read brought one.
  const std::optional<std::string>& LatestDocument() const {
    return latest_document_;
  }
  /// The closing line of a wait that ended without success, without its
  /// line break; empty before such an end.
  const std::string& ClosingFailure() const { return closing_failure_; }

  enum class Verdict { kGoOn, kEnded, kGiveUp };
  /// Takes one read: prints "Get JobRunId: ... Status: ..." when the state
  /// differs from the one last shown. kGiveUp for a refusal or the
  /// kMaxFailedReads-th failed read in a row (see GiveUpError).
  Verdict Take(const RunRead& read);
  /// Whether the latest reading says the run has ended.
  bool Ended() const;
  /// The failure that ended the wait, after kGiveUp.
  const Error& GiveUpError() const { return give_up_error_; }

  /// For an ended run: prints the success or the failure line; returns
  /// kExitRunSucceeded or kExitRunNotSucceeded.
  int ReportEnd();
  /// Prints the time-out line (see cancel_run); returns kExitWaitTimedOut.
  int ReportTimeOut();
  /// Prints the interrupt line (see cancel_run); returns kExitWaitInterrupted
  /// or kExitWaitTerminated after a termination.
  int ReportInterrupt(InterruptKind kind);

 private:
  void BeforePrint() const;
  // The state as the lines show it: the last read's, else the submit's,
  // made harmless for a terminal; never empty.
  std::string ShownState() const;
  // Takes the status line away for good, before the wait's last lines.
  void EndStatus();
  // Sends one line; a red closing line is also kept as the wait's failure.
  void Show(console::Color color, std::string line, bool closes);
  // The line of a wait that stopped before the run's end, `format` naming
  // why: the id, the state last read and the resume command.
  int ReportStopped(FormatAt<std::string, std::string, std::string> format,
                    int status);

  std::string id_;
  std::string resume_command_;
  WaitLineSink lines_;
  std::optional<RunReading> latest_;
  std::optional<std::string> latest_document_;
  std::optional<std::string> shown_state_;
  int failures_in_a_row_ = 0;
  Error give_up_error_;
  std::string closing_failure_;
  std::string submitted_state_;
  std::unique_ptr<WaitStatusLine> status_;
};

/// The sink of a wait's lines in `format`: in text mode in colour on
/// standard output; in JSON mode, where standard output carries the
/// document alone, plain on standard error.
WaitLineSink WaitLinesFor(OutputFormat format);

/// The command that waits for the run `id` again, with `engine_option`
/// ("" or "--engine <name> ") naming the engine.
std::string ResumeCommand(std::string_view engine_option,
                          const std::string& id);

/// When a wait with --timeout must end.
class WaitDeadline {
 public:
  /// Counted from now on `waiter`'s clock; without a timeout, never.
  WaitDeadline(PollWaiter& waiter, std::optional<std::chrono::seconds> timeout);

  /// `pause`, shortened so that it ends no later than the deadline.
  std::chrono::milliseconds Cap(std::chrono::milliseconds pause) const;
  bool Passed() const;
  /// Whether there is a deadline at all.
  bool Bounded() const { return deadline_.has_value(); }

 private:
  PollWaiter& waiter_;
  std::optional<PollWaiter::Clock::time_point> deadline_;
};

/// First pause, growth and cap of the pauses between reads.
inline constexpr std::chrono::milliseconds kFirstReadDelay{1000};
inline constexpr std::chrono::milliseconds kMaxReadDelay{10000};

/// Reads the run through `read` (first after kFirstReadDelay, then after
/// pauses 1.5 times the last, at most kMaxReadDelay) until `watch` sees its
/// end, `deadline` passes or an interrupt arrives; a run that `watch` has
/// already seen end is reported at once. Returns the exit status after
/// printing the closing line; fails with the error the watch gave up on.
Result<int> WaitForRunEnd(RunEndWatch& watch, const RunReader& read,
                          PollWaiter& waiter, const WaitDeadline& deadline);

/// The outcome of an action followed by its wait, which ended with
/// `status`: the document of the run as last read (else the action's), the
/// exit status and the closing failure, or the failure the wait gave up on.
Outcome OutcomeOfWait(Outcome action, const RunEndWatch& watch,
                      const Result<int>& status);

}  // namespace cirrun::engines
