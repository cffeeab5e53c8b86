// Driver-log lines computed from the run's times, so a long log costs no
// memory, and the page replies built from them.
#include "emulator/model/driver_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "api/datas/json.h"
#include "api/datas/spark_log.h"
#include "emulator/model/time_text.h"

namespace cirrun::emulator {
namespace {

// The page format's version, as the meta object states it.
constexpr int64_t kPageFormatVersion = 1;

}  // namespace

int64_t DriverLogLength(const DriverLog& log, TimePoint now) {
  int64_t written = 0;
  if (log.started) {
    // A finished run stops gaining lines at its end time; while it still runs, `now` is the limit.
    const TimePoint until = std::min(now, log.ended.value_or(now));
    if (until > *log.started) {
      // Duration division drops the unfinished interval: 950 ms of running gives 4 lines, and the
      // fifth counts from 1000 ms.
      written = (until - *log.started) / kDriverLogLineInterval;
    }
  }
  return log.preloaded_lines + written;
}

std::string DriverLogLine(const DriverLog& log, int64_t index) {
  TimePoint written_at = log.submitted;
  if (index >= log.preloaded_lines && log.started) {
    // The + 1 stamps a line at the end of its interval, the moment DriverLogLength first counts
    // it: with 3 preloaded lines, index 3 is dated 200 ms after the start.
    written_at = *log.started +
                 (index - log.preloaded_lines + 1) * kDriverLogLineInterval;
  }
  return fmt::format("{} INFO driver: step {}", FormatLogTime(written_at),
                     index + 1);
}

PageSpan AddressPage(int64_t total, int64_t page, int64_t size, int64_t from) {
  const int64_t position = page * size + from;
  // With page 2, size 100 and from 30 the position is 230; a total of 250 leaves min(70, 20) = 20
  // lines.
  const int64_t count = std::min(size - from, total - position);
  // A position past the end makes the difference negative, so the count becomes 0 while the
  // position is still reported as asked.
  return {.position = position, .count = std::max<int64_t>(count, 0)};
}

std::string LogPageReply(const PageRequest& request, int64_t total,
                         const LineWriter& write_lines) {
  const PageSpan span =
      AddressPage(total, request.page, request.size, request.from);
  datas::SparkLogResponseMetaV1 meta{
      .Count = span.count,
      .Total = total,
      .Position = span.position,
      .Page = std::to_string(request.page),
      .Size = std::to_string(request.size),
      .From = std::to_string(request.from),
      .Tail = "false",
      .Version = kPageFormatVersion,
  };
  std::string reply = datas::ToJson(meta);
  // Added even when the page has no lines, so an empty page's reply ends with this newline.
  reply += '\n';
  write_lines(span, reply);
  return reply;
}

std::string DriverLogPage(const DriverLog& log, const PageRequest& request,
                          TimePoint now) {
  // The total is fixed here from one `now`, so the lines written below stay within the total the
  // meta object states.
  return LogPageReply(request, DriverLogLength(log, now),
                      [&](const PageSpan& span, std::string& out) {
                        for (int64_t i = 0; i < span.count; ++i) {
                          if (i > 0) {
                            out += '\n';
                          }
                          out += DriverLogLine(log, span.position + i);
                        }
                      });
}

}  // namespace cirrun::emulator
