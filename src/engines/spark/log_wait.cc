// The wait of a driver-log view: the run's reads, the drain, the end.
#include "engines/spark/log_wait.h"

#include <utility>

#include "console/message.h"
#include "engines/messages.h"
#include "engines/waiting/deadline_read.h"

namespace cirrun::engines::spark {

LogWait::LogWait(RunEndWatch& watch, RunReader read,
                 std::optional<std::chrono::seconds> timeout)
    : watch_(watch), read_(std::move(read)), timeout_(timeout) {}

void LogWait::Start(PollWaiter& waiter, std::shared_ptr<Printer> printer) {
  waiter_ = &waiter;
  printer_ = std::move(printer);
  deadline_.emplace(waiter, timeout_);
  // The watch may print after the view is gone; the printer it flushes
  // stays alive with it, and a finished printer has nothing to wait for.
  watch_.before_print = [printer = printer_] { printer->Flush(); };
  watch_.Begin();
}

std::chrono::milliseconds LogWait::Cap(std::chrono::milliseconds pause) const {
  return deadline_ ? deadline_->Cap(pause) : pause;
}

bool LogWait::TimedOut() const { return deadline_ && deadline_->Passed(); }

void LogWait::BeforeTimeout(
    const InterruptWatch& interrupt,
    const std::function<void(const std::atomic<bool>*)>& request) const {
  if (!deadline_) {
    request(interrupt.CancelFlag());
    return;
  }
  CallBeforeDeadline(*deadline_, interrupt.CancelFlag(), request);
}

Result<LogWait::Verdict> LogWait::AfterPage(const InterruptWatch& interrupt) {
  if (interrupt.Arrived()) {
    return Verdict::kInterrupted;
  }
  // Past the deadline (a page it ended) nothing more is asked; the follow's
  // loop ends the wait.
  if (TimedOut()) {
    return Verdict::kGoOn;
  }
  // The deadline ends the read in flight; the follow's loop then finds it
  // passed, and a read it ended is no failed read.
  const RunRead read = ReadBefore(*deadline_, read_)(interrupt.CancelFlag());
  if (interrupt.Arrived()) {
    return Verdict::kInterrupted;
  }
  if (read.kind == RunRead::Kind::kFailed && TimedOut()) {
    return Verdict::kGoOn;
  }
  switch (watch_.Take(read)) {
    case RunEndWatch::Verdict::kEnded:
      return Verdict::kRunEnded;
    case RunEndWatch::Verdict::kGiveUp:
      return watch_.GiveUpError();
    case RunEndWatch::Verdict::kGoOn:
      break;
  }
  return Verdict::kGoOn;
}

void LogWait::Drain(const NextLogPage& next_page, const std::stop_token& stop,
                    const InterruptWatch& interrupt) {
  // The service may still hold lines written just before the run ended: an
  // empty page is trusted only when a second one, a pause later, is empty
  // too. The bound keeps a log that never stops growing from holding the
  // wait's end back for ever.
  bool paused = false;
  bool complete = false;
  for (int requests = 0; requests < kMaxDrainRequests && !complete;
       ++requests) {
    const std::optional<int64_t> lines = next_page();
    if (!lines) {
      break;  // failed or interrupted: what is left stays unread
    }
    if (*lines > 0) {
      continue;
    }
    if (paused) {
      complete = true;
    } else if (waiter_->WaitFor(kDrainPause, stop, interrupt) !=
               WakeReason::kTimeUp) {
      break;
    } else {
      paused = true;
    }
  }
  if (!complete) {
    printer_->Flush();
    console::Red(kLogMayBeIncomplete);
  }
}

Result<int> LogWait::Report(const Result<FollowEnd>& end) const {
  if (!end.ok()) {
    return end.error();
  }
  switch (end.value()) {
    case FollowEnd::kRunEnded:
      return watch_.ReportEnd();
    case FollowEnd::kTimedOut:
      return watch_.ReportTimeOut();
    case FollowEnd::kInterrupted:
      return watch_.ReportInterrupt(InterruptWatch::Kind());
    case FollowEnd::kStopped:
      break;
  }
  // Stopped through the view's token, not by a signal: a wait cut short,
  // with no line of its own.
  return kExitWaitInterrupted;
}

}  // namespace cirrun::engines::spark
