// The driver-log view: length request, tail phase, follow phase.
#include "engines/spark/logs.h"

#include <limits>
#include <thread>
#include <utility>

#include "console/message.h"
#include "console/output.h"
#include "engines/messages.h"
#include "engines/spark/log_messages.h"
#include "engines/spark/log_page.h"
#include "engines/spark/log_position.h"
#include "engines/spark/spark_job_runs.h"
#include "engines/spark/spark_queries.h"
#include "engines/waiting/interrupt_signals.h"

namespace cirrun::engines::spark {
namespace {

datas::SparkLogRequest PageRequest(const std::string& pod_name, int64_t page,
                                   int64_t size, int64_t from) {
  datas::SparkLogRequest request;
  request.PodName = pod_name;
  request.Page = page;
  request.Size = size;
  request.From = from;
  return request;
}

// The first line of the tail: `tail` lines before the end, or the start of a
// log shorter than that. A negative tail (nonsense, but accepted by the
// option) points past the end, saturating instead of overflowing.
int64_t TailStartLine(int64_t total, int64_t tail) {
  if (tail >= total) {
    return 0;
  }
  if (tail < 0 && total > std::numeric_limits<int64_t>::max() + tail) {
    return std::numeric_limits<int64_t>::max();
  }
  return total - tail;
}

// Runs the printer's loop on its own thread for the life of the view. The
// thread is always joined: Stop lets the loop end once its texts are out.
class PrinterThread {
 public:
  explicit PrinterThread(std::shared_ptr<Printer> printer)
      : printer_(std::move(printer)), thread_([this] { printer_->Run(); }) {}
  ~PrinterThread() {
    printer_->Stop();
    thread_.join();
  }
  PrinterThread(const PrinterThread&) = delete;
  PrinterThread& operator=(const PrinterThread&) = delete;

 private:
  std::shared_ptr<Printer> printer_;
  std::thread thread_;
};

}  // namespace

void Logs::Init(CirrunSparkClient& util, const SparkSubmit& submit) {
  Init(util, submit, submit.TargetJrId);
}

void Logs::Init(CirrunSparkClient& util, const SparkSubmit& submit,
                const std::string& id) {
  Ctx = std::stop_token();
  Util = &util;
  Pod = id + std::string(kDriverPodSuffix);
  Tail = submit.LogTail;
  Follow = submit.LogFollow;
  LogPrinter = NewDefaultPrinter();
  Waiter = util.Waiter;
  End.reset();
  if (submit.Script.wait) {
    End = NewRunEndWatch<SparkJobRuns>(util, id);
    ReadRun = JobRunReader<SparkJobRuns>(util, id);
    Timeout = WaitTimeout(submit.Script);
  }
}

Error Logs::Run() {
  console::Write(kPrintDriverLogs);
  PrinterThread printer_thread(LogPrinter);
  std::optional<WaitDeadline> deadline;
  if (End) {
    End->before_print = [this] { LogPrinter->Flush(); };
    deadline.emplace(*Waiter, Timeout);
    if (FromFirstLine) {
      return ReportWaitEnd(FollowToEnd(Pod, Position(), *deadline));
    }
  }

  Result<Meta> length = LogsGetMeta(Pod);
  if (!length.ok()) {
    return length.error();
  }
  const Meta& length_meta = length.value();
  std::optional<Meta> meta = length_meta;
  bool interrupted = false;
  if (length_meta.Total > 0) {
    // A tail that fails still lets the view go on; one that is interrupted
    // ends it, for the user asked for the whole view to stop.
    Result<std::optional<Meta>> tail =
        LogsGetTail(Pod, length_meta.Total, Tail);
    meta = tail.ok() ? tail.value() : std::nullopt;
    interrupted = tail.ok() && !tail.value().has_value();
  }
  if (length_meta.Total == 0 && !Follow && !End) {
    console::Write(kNoValues);
    return {};
  }
  if (interrupted && End) {
    return ReportWaitEnd(FollowEnd::kInterrupted);
  }
  if ((Follow || End) && !interrupted) {
    // Without a meta from the tail there is no position to continue from;
    // the end of the log as the length request saw it is the next line.
    Position at{length_meta.Total / LogPageSize,
                length_meta.Total % LogPageSize};
    if (meta.has_value()) {
      at = {meta->Total / LogPageSize, LineAfterPage(*meta) % LogPageSize};
    }
    if (End) {
      return ReportWaitEnd(FollowToEnd(Pod, at, *deadline));
    }
    // However following ends, the view ends normally.
    static_cast<void>(LogsGetFollow(Pod, at.page, at.from, Ctx));
  }
  LogPrinter->Close();
  return {};
}

Error Logs::ReportWaitEnd(const Result<FollowEnd>& end) {
  LogPrinter->Close();
  if (!end.ok()) {
    return end.error();
  }
  switch (end.value()) {
    case FollowEnd::kEnded:
      ExitStatus = End->ReportEnd();
      break;
    case FollowEnd::kTimedOut:
      ExitStatus = End->ReportTimeOut();
      break;
    case FollowEnd::kInterrupted:
      ExitStatus = End->ReportInterrupt(InterruptWatch::Kind());
      break;
    case FollowEnd::kStopped:
      ExitStatus = kExitWaitInterrupted;
      break;
  }
  return {};
}

Result<std::optional<Logs::Meta>> Logs::PrintPage(
    const std::string& pod_name, int64_t page, int64_t from,
    const InterruptWatch& interrupt) {
  Result<std::string> reply = FetchLogPage(
      *Util->Client, PageRequest(pod_name, page, LogPageSize, from),
      interrupt.CancelFlag());
  if (!reply.ok()) {
    if (interrupt.Arrived()) {
      return std::optional<Meta>();  // the interrupt abandoned the request
    }
    return reply.error();
  }
  Result<MetaLog> split = getMetaLog(reply.value());
  if (!split.ok()) {
    return split.error();
  }
  LogPrinter->Log(std::move(split.value().page));
  return std::optional<Meta>(split.value().meta);
}

Result<std::optional<Logs::Meta>> Logs::FollowPage(
    const std::string& pod_name, Position& at,
    const InterruptWatch& interrupt) {
  Result<std::optional<Meta>> printed =
      PrintPage(pod_name, at.page, at.from, interrupt);
  if (!printed.ok() || !printed.value().has_value()) {
    return printed;
  }
  const Meta& meta = *printed.value();
  // Continue after the lines just received: on this page while it has
  // room, else at the start of the next. A reply without lines keeps the
  // page and resumes at its own position.
  const int64_t position_in_page = meta.Position % LogPageSize;
  const int64_t lines = LinesBrought(meta);
  if (lines < LogPageSize - position_in_page) {
    at.from = lines + position_in_page;
  } else {
    ++at.page;
    at.from = 0;
  }
  return std::optional<Meta>(meta);
}

Result<Logs::FollowEnd> Logs::FollowToEnd(const std::string& pod_name,
                                          Position at,
                                          const WaitDeadline& deadline) {
  const InterruptWatch interrupt;
  std::chrono::milliseconds delay = kFollowFirstDelay;
  for (;;) {
    switch (Waiter->WaitFor(deadline.Cap(delay), Ctx, interrupt)) {
      case WakeReason::kStopped:
        console::Write(kStopFollowLogs);
        return FollowEnd::kStopped;
      case WakeReason::kInterrupted:
        return FollowEnd::kInterrupted;
      case WakeReason::kTimeUp:
        break;
    }
    if (deadline.Passed()) {
      return FollowEnd::kTimedOut;
    }
    // A page that fails is asked for again at the next poll; the run's
    // state decides when the follow ends.
    Result<std::optional<Meta>> page = FollowPage(pod_name, at, interrupt);
    if (interrupt.Arrived()) {
      return FollowEnd::kInterrupted;
    }
    const RunRead read = ReadRun(interrupt.CancelFlag());
    if (interrupt.Arrived()) {
      return FollowEnd::kInterrupted;
    }
    switch (End->Take(read)) {
      case RunEndWatch::Verdict::kEnded:
        Drain(pod_name, at, interrupt);
        return FollowEnd::kEnded;
      case RunEndWatch::Verdict::kGiveUp:
        return End->GiveUpError();
      case RunEndWatch::Verdict::kGoOn:
        break;
    }
    delay = kFollowInterval;
  }
}

void Logs::Drain(const std::string& pod_name, Position& at,
                 const InterruptWatch& interrupt) {
  bool paused = false;
  bool complete = false;
  for (int requests = 0; requests < kMaxDrainRequests && !complete;
       ++requests) {
    Result<std::optional<Meta>> page = FollowPage(pod_name, at, interrupt);
    if (!page.ok() || !page.value().has_value()) {
      break;  // failed or interrupted: what is left stays unread
    }
    if (LinesBrought(*page.value()) > 0) {
      continue;
    }
    if (paused) {
      complete = true;
    } else if (Waiter->WaitFor(kDrainPause, Ctx, interrupt) !=
               WakeReason::kTimeUp) {
      break;
    } else {
      paused = true;
    }
  }
  if (!complete) {
    LogPrinter->Flush();
    console::Red(kLogMayBeIncomplete);
  }
}

Result<Logs::Meta> Logs::LogsGetMeta(const std::string& pod_name) {
  Result<std::string> reply =
      FetchLogPage(*Util->Client, PageRequest(pod_name, 0, 1, 0));
  if (!reply.ok()) {
    return reply.error();
  }
  Result<MetaLog> split = getMetaLog(reply.value());
  if (!split.ok()) {
    return split.error();
  }
  return split.value().meta;
}

Result<std::optional<Logs::Meta>> Logs::LogsGetTail(const std::string& pod_name,
                                                    int64_t total,
                                                    int64_t tail) {
  const int64_t start = TailStartLine(total, tail);
  int64_t page = start / LogPageSize;
  int64_t from = start % LogPageSize;
  const InterruptWatch interrupt;
  while (!interrupt.Arrived()) {
    Result<std::optional<Meta>> printed =
        PrintPage(pod_name, page, from, interrupt);
    if (!printed.ok()) {
      return printed.error();
    }
    if (!printed.value().has_value()) {
      break;  // the interrupt abandoned the request
    }
    const Meta& meta = *printed.value();
    // A page without lines (a count of 0, or a negative one) short of the
    // end would be asked for again and again (the service has nothing more
    // yet); following takes over there.
    if (LinesBrought(meta) == 0 || LineAfterPage(meta) >= meta.Total) {
      return std::optional<Meta>(meta);
    }
    // The pause is cut short by an interrupt; the loop test then ends it.
    Waiter->WaitFor(kTailPagePause, std::stop_token(), interrupt);
    ++page;
    from = 0;
  }
  return std::optional<Meta>();
}

Result<std::optional<Logs::Meta>> Logs::LogsGetFollow(
    const std::string& pod_name, int64_t page, int64_t from,
    std::stop_token stop) {
  const InterruptWatch interrupt;
  Position at{page, from};
  std::optional<Meta> last_meta;
  std::chrono::milliseconds delay = kFollowFirstDelay;
  for (;;) {
    switch (Waiter->WaitFor(delay, stop, interrupt)) {
      case WakeReason::kStopped:
        console::Write(kStopFollowLogs);
        return last_meta;
      case WakeReason::kInterrupted:
        return std::optional<Meta>();
      case WakeReason::kTimeUp:
        break;
    }
    Result<std::optional<Meta>> meta = FollowPage(pod_name, at, interrupt);
    if (!meta.ok() || !meta.value().has_value()) {
      return meta;  // a failure, or nullopt after an interrupt
    }
    last_meta = meta.value();
    delay = kFollowInterval;
  }
}

}  // namespace cirrun::engines::spark
