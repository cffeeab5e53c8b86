// The rules and the loop of a wait for a job run's end.
#include "engines/waiting/run_end.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/ascii.h"
#include "common/ascii_case.h"
#include "console/error_line.h"
#include "console/message.h"
#include "console/service_text.h"
#include "engines/messages.h"

namespace cirrun::engines {
namespace {

// Carries a wait for a job run from the first pause to an exit status. WaitForRunEnd pauses, reads
// the run and hands the result to RunEndWatch::Take, whose verdict goes on, reports the end or
// gives up with an error. The watch holds the latest reading, the state last printed and the
// failures in a row, and its Report methods turn these into a closing line and a status. Begin
// must come before the first Take for a status line to appear. OutcomeOfWait then folds the result
// into the action's outcome.
constexpr std::array<std::string_view, 4> kSuccessStates = {
    "SUCCEEDED", "SUCCESS", "FINISHED", "COMPLETED"};
constexpr std::array<std::string_view, 10> kOtherFinalStates = {
    "FAILED",    "FAILURE",  "ERROR",   "DEAD",    "KILLED",
    "CANCELLED", "CANCELED", "STOPPED", "TIMEOUT", "TIMEDOUT"};

template <size_t N>
bool IsOneOf(std::string_view state,
             const std::array<std::string_view, N>& names) {
  return std::any_of(names.begin(), names.end(), [state](std::string_view n) {
    return EqualsIgnoreCase(state, n);
  });
}

}  // namespace

// An end time is enough by itself: a state in neither list counts as ended once end_time is set,
// while "RUNNING" with an empty end_time does not.
bool RunHasEnded(const RunReading& reading) {
  return !reading.end_time.empty() || RunSucceeded(reading) ||
         IsOneOf(reading.state, kOtherFinalStates);
}

bool RunSucceeded(const RunReading& reading) {
  return IsOneOf(reading.state, kSuccessStates);
}

RunEndWatch::RunEndWatch(std::string id, std::string resume_command,
                         WaitLineSink lines)
    : id_(std::move(id)),
      resume_command_(std::move(resume_command)),
      lines_(std::move(lines)) {}

// Also sets latest_, so Ended can be true before the first read; WaitForRunEnd checks for that
// before it pauses.
void RunEndWatch::NoteShown(const RunReading& reading) {
  latest_ = reading;
  shown_state_ = reading.state;
}

// Leaves shown_state_ alone, so the first read still prints a state line even when it names this
// same state.
void RunEndWatch::NoteSubmitted(std::string state) {
  submitted_state_ = std::move(state);
}

void RunEndWatch::Begin() {
  if (new_status_line) {
    status_ =
        std::make_unique<WaitStatusLine>(new_status_line(), id_, ShownState());
  }
}

std::string RunEndWatch::ShownState() const {
  const std::string& state = latest_ ? latest_->state : submitted_state_;
  return state.empty() ? std::string(kStateUnknown)
                       : console::ShownServiceText(state);
}

// Destroying the status line joins its ticker thread, so no redraw can land among the lines
// printed afterwards. A second call does nothing.
void RunEndWatch::EndStatus() { status_.reset(); }

RunEndWatch::Verdict RunEndWatch::Take(const RunRead& read) {
  switch (read.kind) {
    case RunRead::Kind::kRefused:
      EndStatus();
      give_up_error_ = read.error;
      return Verdict::kGiveUp;
    case RunRead::Kind::kFailed:
      // Counts before comparing: with a limit of 5, failures 1 to 4 go on and the fifth gives up.
      // A good read in between starts the count again.
      if (++failures_in_a_row_ >= kMaxFailedReads) {
        give_up_error_ = read.error;
        if (status_) {
          // Whoever watched the line gets the command that waits again.
          EndStatus();
          BeforePrint();
          constexpr FormatAt<std::string> kResume = kResumeLine;
          // Not a closing line: ClosingFailure stays empty, and the cause reaches the caller
          // through GiveUpError.
          Show(console::Color::kRed, FormatText(kResume, resume_command_),
               false);
        }
        return Verdict::kGiveUp;
      }
      if (status_) {
        status_->ReadFailed(failures_in_a_row_, read.error.message());
      }
      return Verdict::kGoOn;
    case RunRead::Kind::kRead:
      break;
  }
  failures_in_a_row_ = 0;
  latest_ = read.reading;
  // A read without a document keeps the earlier one, which can then be older than latest_.
  if (read.document) {
    latest_document_ = read.document;
  }
  // Compares the raw states, not their printable form. An unset shown_state_ differs from any
  // string, so the first read prints a line even for an empty state.
  if (shown_state_ != read.reading.state) {
    BeforePrint();
    constexpr FormatAt<std::string, std::string> kStatus = kJobRunStatus;
    Show(console::Color::kGreen,
         FormatText(kStatus, id_, console::ShownServiceText(latest_->state)),
         false);
    shown_state_ = read.reading.state;
  }
  if (status_) {
    status_->Read(ShownState());
  }
  return Ended() ? Verdict::kEnded : Verdict::kGoOn;
}

bool RunEndWatch::Ended() const { return latest_ && RunHasEnded(*latest_); }

// Needs a latest reading, as latest_ is dereferenced unchecked; Ended() or a kEnded verdict
// guarantees one. A run that ended by its end time alone, with a state outside the success list,
// is reported as not succeeded.
int RunEndWatch::ReportEnd() {
  EndStatus();
  BeforePrint();
  if (RunSucceeded(*latest_)) {
    constexpr FormatAt<std::string, std::string> kSucceeded = kRunSucceeded;
    Show(console::Color::kGreen, FormatText(kSucceeded, id_, ShownState()),
         true);
    return kExitRunSucceeded;
  }
  constexpr FormatAt<std::string, std::string> kHead = kRunNotSucceeded;
  constexpr FormatAt<std::string> kReason = kRunFailureReason;
  std::string line = FormatText(kHead, id_, ShownState());
  if (!latest_->error_reason.empty()) {
    line +=
        FormatText(kReason, console::ShownServiceText(latest_->error_reason));
  }
  Show(console::Color::kRed, std::move(line), true);
  return kExitRunNotSucceeded;
}

int RunEndWatch::ReportTimeOut() {
  return ReportStopped(kWaitTimedOut, kExitWaitTimedOut);
}

int RunEndWatch::ReportInterrupt(InterruptKind kind) {
  return ReportStopped(kWaitInterrupted, kind == InterruptKind::kTermination
                                             ? kExitWaitTerminated
                                             : kExitWaitInterrupted);
}

int RunEndWatch::ReportStopped(
    FormatAt<std::string, std::string, std::string> format, int status) {
  EndStatus();
  BeforePrint();
  // A run that has ended (an interrupt during the drain of its log) has
  // nothing left to cancel.
  if (cancel_run && !Ended()) {
    const Error cancelled = cancel_run();
    if (cancelled.ok()) {
      constexpr FormatAt<std::string> kCancelled = kRunCancelled;
      Show(console::Color::kRed, FormatText(kCancelled, id_), true);
      // The status still tells why the wait stopped: a time-out that cancelled the run returns
      // 124, as one that did not.
      return status;
    }
    constexpr FormatAt<std::string, std::string> kFailed = kRunCancelFailed;
    Show(console::Color::kRed,
         FormatText(kFailed, id_,
                    console::ShownServiceText(cancelled.message())),
         false);
  }
  Show(console::Color::kRed,
       FormatText(format, id_, ShownState(), resume_command_), true);
  return status;
}

void RunEndWatch::Show(console::Color color, std::string line, bool closes) {
  // Keeps a copy for ClosingFailure without its final line break, while the sink below gets the
  // line unchanged.
  if (closes && color == console::Color::kRed) {
    closing_failure_ = line;
    if (!closing_failure_.empty() && closing_failure_.back() == '\n') {
      closing_failure_.pop_back();
    }
  }
  lines_(color, std::move(line));
}

void RunEndWatch::BeforePrint() const {
  if (before_print) {
    before_print();
  }
}

std::string ResumeCommand(std::string_view engine_option,
                          const std::string& id) {
  constexpr FormatAt<std::string_view, std::string> kFormat = kResumeCommand;
  return FormatText(kFormat, engine_option, id);
}

WaitLineSink WaitLinesFor(OutputFormat format) {
  if (format == OutputFormat::kText) {
    return [](console::Color color, std::string line) {
      console::PrintColored(color, line);
    };
  }
  return [](console::Color, std::string line) {
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
    }
    console::WriteErrorLine(line);
  };
}

WaitDeadline::WaitDeadline(PollWaiter& waiter,
                           std::optional<std::chrono::seconds> timeout)
    : waiter_(waiter) {
  if (timeout) {
    const PollWaiter::Clock::time_point now = waiter.Now();
    // A timeout beyond the clock's range is no deadline at all.
    const auto room = std::chrono::duration_cast<std::chrono::seconds>(
        PollWaiter::Clock::time_point::max() - now);
    // Compared before adding, since now + *timeout could overflow the clock's range.
    if (*timeout < room) {
      deadline_ = now + *timeout;
    }
  }
}

std::chrono::milliseconds WaitDeadline::Cap(
    std::chrono::milliseconds pause) const {
  if (!deadline_) {
    return pause;
  }
  // Rounded up so that the pause does not end just short of the deadline: 0.4 ms left gives 1 ms,
  // where truncation would give 0 and allow one more read.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - waiter_.Now());
  // With 2500 ms left, a pause of 5000 becomes 2500; past the deadline, left is negative and the
  // pause becomes 0. The clamp needs a pause that is not negative.
  return std::clamp(left, std::chrono::milliseconds(0), pause);
}

bool WaitDeadline::Passed() const {
  return deadline_ && waiter_.Now() >= *deadline_;
}

Result<int> WaitForRunEnd(RunEndWatch& watch, const RunReader& read,
                          PollWaiter& waiter, const WaitDeadline& deadline) {
  if (watch.Ended()) {
    return watch.ReportEnd();
  }
  watch.Begin();
  const InterruptWatch interrupt;
  std::chrono::milliseconds delay = kFirstReadDelay;
  for (;;) {
    // The pause comes before the read, so the first read waits too. An interrupt is tested before
    // the deadline and wins when both have come.
    if (waiter.WaitFor(deadline.Cap(delay), std::stop_token(), interrupt) ==
        WakeReason::kInterrupted) {
      return watch.ReportInterrupt(interrupt.Kind());
    }
    if (deadline.Passed()) {
      return watch.ReportTimeOut();
    }
    const RunRead got = read(interrupt.CancelFlag());
    // Checked before the result is used: a reading that arrives along with an interrupt is
    // dropped, and the report shows the state from before it.
    if (interrupt.Arrived()) {
      return watch.ReportInterrupt(interrupt.Kind());
    }
    // The deadline ends a read in flight: that is no failed read.
    if (got.kind == RunRead::Kind::kFailed && deadline.Passed()) {
      return watch.ReportTimeOut();
    }
    switch (watch.Take(got)) {
      case RunEndWatch::Verdict::kEnded:
        return watch.ReportEnd();
      case RunEndWatch::Verdict::kGiveUp:
        return watch.GiveUpError();
      case RunEndWatch::Verdict::kGoOn:
        break;
    }
    // In whole milliseconds: 1000, 1500, 2250, 3375, 5062, 7593, then 10000 from there on. Failed
    // reads lengthen the pause as well.
    delay = std::min(delay * 3 / 2, kMaxReadDelay);
  }
}

Outcome OutcomeOfWait(Outcome action, const RunEndWatch& watch,
                      const Result<int>& status) {
  if (watch.LatestDocument()) {
    action.document = watch.LatestDocument();
  }
  // Giving up leaves no closing line, so the error itself goes out as the failure, with a status
  // that differs from those the Report methods return.
  if (!status.ok()) {
    action.status = 1;
    action.failure = status.error();
    return action;
  }
  action.status = status.value();
  // Kept apart from failure because the watch has already sent this line to its sink; empty after
  // a success.
  action.shown_failure = watch.ClosingFailure();
  return action;
}

}  // namespace cirrun::engines
