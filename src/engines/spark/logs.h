// The driver-log view: prints the tail of a job run's driver log and
// optionally follows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "api/datas/spark_log.h"
#include "common/error.h"
#include "engines/spark/log_printer.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_submit.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"

namespace cirrun::engines::spark {

/// Lines asked for by each page request.
inline constexpr int64_t LogPageSize = 10000;

/// Pause between two pages of the tail.
inline constexpr std::chrono::milliseconds kTailPagePause{2000};
/// Delay before the first request of the follow phase.
inline constexpr std::chrono::milliseconds kFollowFirstDelay{1000};
/// Delay between handling one follow reply and the next request.
inline constexpr std::chrono::milliseconds kFollowInterval{3000};
/// After a run's end: page requests at most, and the pause before the last
/// one that confirms the log has nothing more.
inline constexpr int kMaxDrainRequests = 10;
inline constexpr std::chrono::milliseconds kDrainPause{1000};

/// One driver-log view. Init fills the fields; tests may replace any of them
/// before Run.
class Logs {
 public:
  using Meta = datas::SparkLogResponseMetaV1;

  /// Following ends, with "stop follow logs", when a stop is requested
  /// here. Init sets a token that never stops.
  std::stop_token Ctx;
  /// Supplies the API client of every page request.
  CirrunSparkClient* Util = nullptr;
  /// The driver whose log is read: "<job-run id>-driver".
  std::string Pod;
  /// Lines to show from the end of the log.
  int64_t Tail = 0;
  /// Keep polling for new lines after the tail.
  bool Follow = false;
  /// Receives the page texts; runs on a thread of its own during Run.
  std::shared_ptr<Printer> LogPrinter;
  /// Paces the requests.
  std::shared_ptr<PollWaiter> Waiter;
  /// Set when the view waits for the run's end (--wait): it follows the log
  /// whatever Follow says, reads the run with each poll, and once the run
  /// has ended reads the rest of the log and reports the end.
  std::optional<RunEndWatch> End;
  /// Reads the run for End.
  RunReader ReadRun;
  /// How long End may wait at most.
  std::optional<std::chrono::seconds> Timeout;
  /// With End: start at the log's first line, without the length request
  /// and the tail (the run was just submitted).
  bool FromFirstLine = false;
  /// With End, after Run: the exit status that tells how the wait ended.
  int ExitStatus = 0;

  /// Takes the pod ("<id>-driver"), tail and follow settings of `submit`,
  /// the default printer and the real clock.
  void Init(CirrunSparkClient& util, const SparkSubmit& submit);
  /// Init for the driver log of the job run `id`, waiting for its end as
  /// the options for scripts of `submit` say.
  void Init(CirrunSparkClient& util, const SparkSubmit& submit,
            const std::string& id);

  /// Prints "Print driver logs", the tail of the log and, with Follow, the
  /// new lines until interrupted (SIGINT, SIGTERM) or stopped through Ctx.
  /// An interrupt during the tail ends the whole view: nothing is followed.
  /// Fails only when the length request fails; failures and interrupts of
  /// the later phases end the view normally.
  Error Run();

  /// The length request: page 0, size 1, from 0. Fails with the transport's
  /// error or the meta's decoding error; the page text is dropped.
  Result<Meta> LogsGetMeta(const std::string& pod_name);

  /// Prints the last `tail` of `total` lines, page by page, kTailPagePause
  /// apart. Returns the meta of the reply that reached the end of the log
  /// (or brought no lines); nullopt, with no error, after a SIGINT or
  /// SIGTERM, which it catches from now on. Fails with a request's or
  /// decoding error.
  Result<std::optional<Meta>> LogsGetTail(const std::string& pod_name,
                                          int64_t total, int64_t tail);

  /// Polls for new lines from `page` at offset `from`: first after
  /// kFollowFirstDelay, then kFollowInterval after each reply. When `stop`
  /// is requested, prints "stop follow logs" and returns the last meta
  /// received; after SIGINT or SIGTERM returns nullopt silently. Fails with a
  /// request's or decoding error.
  Result<std::optional<Meta>> LogsGetFollow(const std::string& pod_name,
                                            int64_t page, int64_t from,
                                            std::stop_token stop);

 private:
  struct Position {
    int64_t page = 0;
    int64_t from = 0;
  };
  enum class FollowEnd { kEnded, kTimedOut, kInterrupted, kStopped };

  // Asks for `page` from line `from` and hands its text to the printer.
  // Returns the reply's meta; nullopt when an interrupt abandoned the
  // request.
  Result<std::optional<Meta>> PrintPage(const std::string& pod_name,
                                        int64_t page, int64_t from,
                                        const InterruptWatch& interrupt);
  // Asks for the page at `at`, hands its text to the printer and moves `at`
  // past the lines received. Returns the reply's meta; nullopt when an
  // interrupt abandoned the request.
  Result<std::optional<Meta>> FollowPage(const std::string& pod_name,
                                         Position& at,
                                         const InterruptWatch& interrupt);
  // The follow of a wait: each poll also reads the run; after its end, the
  // rest of the log.
  Result<FollowEnd> FollowToEnd(const std::string& pod_name, Position at,
                                const WaitDeadline& deadline);
  // Reads the pages the service still holds after the run's end.
  void Drain(const std::string& pod_name, Position& at,
             const InterruptWatch& interrupt);
  // Closes the printer and reports how the wait ended.
  Error ReportWaitEnd(const Result<FollowEnd>& end);
};

}  // namespace cirrun::engines::spark
