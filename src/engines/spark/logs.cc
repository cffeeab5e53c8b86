// The driver-log view: length request, tail phase, follow phase.
#include "engines/spark/logs.h"

#include <limits>
#include <thread>
#include <utility>

#include "console/output.h"
#include "engines/cirrun_client.h"
#include "engines/spark/log_messages.h"
#include "engines/spark/log_page.h"
#include "engines/spark/log_position.h"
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

// The line after the lines a page brought, counted from where the page was
// asked for rather than from where its meta says it starts: a service that
// ignores the page asked for (its meta pointing back at the same lines each
// time) must not keep the tail going for ever.
int64_t LineAfterAskedPage(int64_t page, int64_t from,
                           const datas::SparkLogResponseMetaV1& meta) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  if (page > (kMax - from) / LogPageSize) {
    return kMax;
  }
  const int64_t asked = page * LogPageSize + from;
  return LinesBrought(meta) > kMax - asked ? kMax : asked + LinesBrought(meta);
}

}  // namespace

LogsSettings LogsSettingsOf(const SparkSubmit& submit, const std::string& id) {
  // A run just submitted has no tail to show yet: all of its log is new.
  return {.pod = id + std::string(kDriverPodSuffix),
          .tail = submit.LogTail,
          .follow = submit.LogFollow,
          .from_first_line = submit.Action == kActionSubmit};
}

Logs::Logs(api::Client& client, LogsSettings settings, PollWaiter& waiter,
           LogWait* wait, std::stop_token stop,
           std::shared_ptr<Printer> printer)
    : client_(client),
      settings_(std::move(settings)),
      waiter_(waiter),
      wait_(wait),
      stop_(std::move(stop)),
      printer_(std::move(printer)) {}

Result<int> Logs::Run() {
  console::Write(kPrintDriverLogs);
  PrinterThread printer_thread(printer_);
  if (wait_ != nullptr) {
    wait_->Start(waiter_, printer_);
  }
  if (settings_.from_first_line) {
    return Finish(LogsGetFollow(Position()));
  }

  Result<Meta> length = LogsGetMeta();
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
        LogsGetTail(length_meta.Total, settings_.tail);
    meta = tail.ok() ? tail.value() : std::nullopt;
    interrupted = tail.ok() && !tail.value().has_value();
  }
  const bool following = settings_.follow || wait_ != nullptr;
  if (!following) {
    if (length_meta.Total == 0) {
      console::Write(kNoValues);
      return 0;
    }
    printer_->Close();
    return 0;
  }
  if (interrupted) {
    return Finish(FollowEnd::kInterrupted);
  }
  // Without a meta from the tail there is no position to continue from; the
  // end of the log as the length request saw it is the next line.
  Position at{length_meta.Total / LogPageSize, length_meta.Total % LogPageSize};
  if (meta.has_value()) {
    at = {meta->Total / LogPageSize, LineAfterPage(*meta) % LogPageSize};
  }
  return Finish(LogsGetFollow(at));
}

Result<int> Logs::Finish(const Result<FollowEnd>& end) {
  printer_->Close();
  if (wait_ == nullptr) {
    return 0;  // however following ended, the view ends normally
  }
  return wait_->Report(end);
}

Result<std::optional<Logs::Meta>> Logs::PrintPage(
    int64_t page, int64_t from, const InterruptWatch& interrupt,
    const std::atomic<bool>* cancel) {
  Result<std::string> reply = FetchLogPage(
      client_, PageRequest(settings_.pod, page, LogPageSize, from), cancel);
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
  printer_->Log(std::move(split.value().page));
  return std::optional<Meta>(split.value().meta);
}

Result<std::optional<Logs::Meta>> Logs::FollowPage(
    Position& at, const InterruptWatch& interrupt,
    const std::atomic<bool>* cancel) {
  Result<std::optional<Meta>> printed =
      PrintPage(at.page, at.from, interrupt, cancel);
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

Result<Logs::Meta> Logs::LogsGetMeta() {
  Result<std::string> reply =
      FetchLogPage(client_, PageRequest(settings_.pod, 0, 1, 0));
  if (!reply.ok()) {
    return reply.error();
  }
  Result<MetaLog> split = getMetaLog(reply.value());
  if (!split.ok()) {
    return split.error();
  }
  return split.value().meta;
}

Result<std::optional<Logs::Meta>> Logs::LogsGetTail(int64_t total,
                                                    int64_t tail) {
  const int64_t start = TailStartLine(total, tail);
  int64_t page = start / LogPageSize;
  int64_t from = start % LogPageSize;
  const InterruptWatch interrupt;
  while (!interrupt.Arrived()) {
    Result<std::optional<Meta>> printed =
        PrintPage(page, from, interrupt, interrupt.CancelFlag());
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
    if (LinesBrought(meta) == 0 || LineAfterPage(meta) >= meta.Total ||
        LineAfterAskedPage(page, from, meta) >= meta.Total) {
      return std::optional<Meta>(meta);
    }
    // The pause is cut short by an interrupt; the loop test then ends it.
    waiter_.WaitFor(kTailPagePause, std::stop_token(), interrupt);
    ++page;
    from = 0;
  }
  return std::optional<Meta>();
}

Result<FollowEnd> Logs::LogsGetFollow(Position at) {
  const InterruptWatch interrupt;
  std::chrono::milliseconds delay = kFollowFirstDelay;
  for (;;) {
    const std::chrono::milliseconds pause =
        wait_ != nullptr ? wait_->Cap(delay) : delay;
    switch (waiter_.WaitFor(pause, stop_, interrupt)) {
      case WakeReason::kStopped:
        console::Write(kStopFollowLogs);
        return FollowEnd::kStopped;
      case WakeReason::kInterrupted:
        return FollowEnd::kInterrupted;
      case WakeReason::kTimeUp:
        break;
    }
    if (wait_ != nullptr && wait_->TimedOut()) {
      return FollowEnd::kTimedOut;
    }
    std::optional<Result<std::optional<Meta>>> asked;
    const auto follow = [&](const std::atomic<bool>* cancel) {
      asked.emplace(FollowPage(at, interrupt, cancel));
    };
    if (wait_ != nullptr) {
      wait_->BeforeTimeout(interrupt, follow);
    } else {
      follow(interrupt.CancelFlag());
    }
    Result<std::optional<Meta>> page = std::move(*asked);
    if (page.ok() && !page.value().has_value()) {
      return FollowEnd::kInterrupted;  // the interrupt abandoned the request
    }
    // Without a wait, a failed page ends following; with one, the run's
    // state decides, and a page that failed is asked for again next time.
    if (wait_ == nullptr) {
      if (!page.ok()) {
        return page.error();
      }
    } else {
      Result<std::optional<FollowEnd>> end = PollRun(at, interrupt);
      if (!end.ok()) {
        return end.error();
      }
      if (end.value().has_value()) {
        return *end.value();
      }
    }
    delay = kFollowInterval;
  }
}

Result<std::optional<FollowEnd>> Logs::PollRun(
    Position& at, const InterruptWatch& interrupt) {
  Result<LogWait::Verdict> verdict = wait_->AfterPage(interrupt);
  if (!verdict.ok()) {
    return verdict.error();
  }
  switch (verdict.value()) {
    case LogWait::Verdict::kRunEnded:
      wait_->Drain(
          [this, &at, &interrupt]() -> std::optional<int64_t> {
            Result<std::optional<Meta>> page =
                FollowPage(at, interrupt, interrupt.CancelFlag());
            if (!page.ok() || !page.value().has_value()) {
              return std::nullopt;
            }
            return LinesBrought(*page.value());
          },
          stop_, interrupt);
      // An interrupt that cut the drain short ends the wait as one during
      // the follow would.
      return std::optional<FollowEnd>(
          interrupt.Arrived() ? FollowEnd::kInterrupted : FollowEnd::kRunEnded);
    case LogWait::Verdict::kInterrupted:
      return std::optional<FollowEnd>(FollowEnd::kInterrupted);
    case LogWait::Verdict::kGoOn:
      break;
  }
  return std::optional<FollowEnd>();
}

}  // namespace cirrun::engines::spark
