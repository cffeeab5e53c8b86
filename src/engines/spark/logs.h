// The driver-log view: prints the tail of a job run's driver log and
// optionally follows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "api/client.h"
#include "api/datas/spark_log.h"
#include "common/error.h"
#include "engines/spark/log_printer.h"
#include "engines/spark/log_wait.h"
#include "engines/spark/spark_submit.h"
#include "engines/waiting/interrupt_signals.h"
#include "engines/waiting/poll_waiter.h"

namespace cirrun::engines::spark {

/// Lines asked for by each page request.
inline constexpr int64_t LogPageSize = 10000;

/// Pause between two pages of the tail.
inline constexpr std::chrono::milliseconds kTailPagePause{2000};
/// Delay before the first request of the follow phase.
inline constexpr std::chrono::milliseconds kFollowFirstDelay{1000};
/// Delay between handling one follow reply and the next request.
inline constexpr std::chrono::milliseconds kFollowInterval{3000};

/// What a driver-log view shows.
struct LogsSettings {
  /// The driver whose log is read: "<job-run id>-driver".
  std::string pod;
  /// Lines to show from the end of the log.
  int64_t tail = 0;
  /// Keep polling for new lines after the tail.
  bool follow = false;
  /// Follow from the log's first line, without the length request and the
  /// tail.
  bool from_first_line = false;
};

/// The settings of `submit` for the driver log of the job run `id`. A run
/// that the command line has just submitted is shown from its first line.
LogsSettings LogsSettingsOf(const SparkSubmit& submit, const std::string& id);

/// One driver-log view.
class Logs {
 public:
  /// Reads the log through `client`, paced by `waiter`. With `wait` (kept
  /// by the caller), follows the log whatever the settings say until the
  /// run ends. Following also ends, with "stop follow logs", when a stop is
  /// requested on `stop`. `printer` receives the page texts and runs on a
  /// thread of its own during Run.
  Logs(api::Client& client, LogsSettings settings, PollWaiter& waiter,
       LogWait* wait = nullptr, std::stop_token stop = {},
       std::shared_ptr<Printer> printer = NewDefaultPrinter());

  /// Prints "Print driver logs", the tail of the log and, when following,
  /// the new lines until interrupted (SIGINT, SIGTERM), stopped, or with a
  /// wait, the run's end. An interrupt during the tail ends the whole view:
  /// nothing is followed. Returns 0, or with a wait the exit status that
  /// tells how the wait ended (LogWait::Report). Fails when the length
  /// request fails, or with the error the wait gave up on; other failures
  /// and interrupts end the view normally.
  Result<int> Run();

 private:
  using Meta = datas::SparkLogResponseMetaV1;
  struct Position {
    int64_t page = 0;
    int64_t from = 0;
  };

  // The length request: page 0, size 1, from 0. Fails with the transport's
  // error or the meta's decoding error; the page text is dropped.
  Result<Meta> LogsGetMeta();
  // Prints the last `tail` of `total` lines, page by page, kTailPagePause
  // apart. Returns the meta of the reply that reached the end of the log
  // (or brought no lines); nullopt, with no error, after a SIGINT or
  // SIGTERM, which it catches from now on. Fails with a request's or
  // decoding error.
  Result<std::optional<Meta>> LogsGetTail(int64_t total, int64_t tail);
  // Polls for new lines from `at`: first after kFollowFirstDelay, then
  // kFollowInterval after each reply, each pause capped by the wait's
  // timeout. Without a wait, a failed page ends it with the page's error;
  // with one, each page is followed by the wait's read of the run, and the
  // run's end by the drain.
  Result<FollowEnd> LogsGetFollow(Position at);

  // The wait's part of a follow poll, after its page: reads the run and,
  // once it has ended, the rest of the log. Returns how following ends;
  // nullopt to go on. Fails with the error the wait gave up on.
  Result<std::optional<FollowEnd>> PollRun(Position& at,
                                           const InterruptWatch& interrupt);
  // Asks for `page` from line `from` and hands its text to the printer;
  // `cancel` (the interrupt's flag, or one that also rises at the wait's
  // timeout) abandons the request. Returns the reply's meta; nullopt when
  // an interrupt abandoned the request.
  Result<std::optional<Meta>> PrintPage(int64_t page, int64_t from,
                                        const InterruptWatch& interrupt,
                                        const std::atomic<bool>* cancel);
  // Asks for the page at `at` (see PrintPage), hands its text to the
  // printer and moves `at` past the lines received. Returns the reply's
  // meta; nullopt when an interrupt abandoned the request.
  Result<std::optional<Meta>> FollowPage(Position& at,
                                         const InterruptWatch& interrupt,
                                         const std::atomic<bool>* cancel);
  // Closes the printer; with a wait, reports how it ended.
  Result<int> Finish(const Result<FollowEnd>& end);

  api::Client& client_;
  LogsSettings settings_;
  PollWaiter& waiter_;
  LogWait* wait_;
  std::stop_token stop_;
  std::shared_ptr<Printer> printer_;
};

}  // namespace cirrun::engines::spark
