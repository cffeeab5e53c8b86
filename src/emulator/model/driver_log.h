// The driver log of a Spark job run: its lines, and the page replies that
// serve it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "emulator/model/clock.h"

namespace cirrun::emulator {

/// A running driver writes one line per interval.
inline constexpr std::chrono::milliseconds kDriverLogLineInterval{200};

/// What a driver log follows from. A pod that does not exist has an empty
/// log: no lines to start with and never started.
struct DriverLog {
  TimePoint submitted;
  int64_t preloaded_lines = 0;  // in the log from submission on
  std::optional<TimePoint> started;
  std::optional<TimePoint> ended;
};

/// The number of lines at `now`: the preloaded ones, then one per interval
/// of running time.
int64_t DriverLogLength(const DriverLog& log, TimePoint now);

/// Line `index` (0-based) without line end: "<time> INFO driver: step N"
/// with N = index + 1. Preloaded lines carry the submission time, later ones
/// the moment they were written.
std::string DriverLogLine(const DriverLog& log, int64_t index);

/// The lines one page request addresses.
struct PageSpan {
  int64_t position = 0;  // index of the first line
  int64_t count = 0;     // never negative
};

/// Lines from page * size + from, never beyond the end of that page (so
/// count = min(size - from, total - position), at least 0). All arguments are
/// non-negative and small enough that the position does not overflow.
PageSpan AddressPage(int64_t total, int64_t page, int64_t size, int64_t from);

/// One page request.
struct PageRequest {
  int64_t page = 0;
  int64_t size = 0;
  int64_t from = 0;
};

/// Appends the lines of `span` joined with "\n", no line end after the last.
using LineWriter = std::function<void(const PageSpan& span, std::string& out)>;

/// The reply to a page request on a log of `total` lines: the meta object
/// (count, total, position, then page, size, from and tail as texts, and
/// version), one "\n", then the page's lines as `write_lines` gives them.
std::string LogPageReply(const PageRequest& request, int64_t total,
                         const LineWriter& write_lines);

/// The reply to a page request: the meta object (count, total, position,
/// then page, size, from and tail as texts, and version), one "\n", then the
/// page's lines joined with "\n" and no line end after the last.
std::string DriverLogPage(const DriverLog& log, const PageRequest& request,
                          TimePoint now);

}  // namespace cirrun::emulator
