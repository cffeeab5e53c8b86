// The levelled diagnostic log: entries with a prefix naming level, file, line
// and function, written to a size-rotating file, optionally echoed to standard
// output, and error entries offered as UDP datagrams to a local collector.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/format_at.h"

namespace mlog {

/// Initialisation parameters. Init copies them.
struct Params {
  std::string Path;        // log file; empty: entries go to standard output
  int64_t MaxSize = 0;     // mebibytes before the file is rotated
  int64_t MaxBackups = 0;  // rotated files kept; 0 means 1
  int64_t MaxAge = 0;      // days a rotated file survives; 0 means 30
  bool DisableStdOut = false;
  int64_t Level = 0;
  uint16_t TrackLogPort = 0;
  std::string WorkIpString;
  int64_t ProcessId = 0;
  std::string ProcessName;
  bool DisableUdpLog = false;
};

inline constexpr int kLevelDebug = 2;
inline constexpr int kLevelInfo = 3;
inline constexpr int kLevelError = 5;

/// Sets up the module. Opens nothing: the file is created on the first entry.
void Init(const Params& params);
/// Sets the threshold: entries of a lower level are dropped.
void SetLevel(int64_t level);
/// Sends one track datagram "[<letter> <ip>:<name>:<pid>]: <text>\0" to
/// 127.0.0.1:<TrackLogPort>; `text` is sent as it is (never re-formatted).
cirrun::Error TrackLog(std::string_view letter, std::string_view text);

namespace detail {
bool Enabled(int level);
void Write(int level, const std::source_location& where,
           std::string_view message);

template <class... Args>
void Logf(int level, const cirrun::FormatAt<Args...>& f, const Args&... args) {
  if (!Enabled(level)) {
    return;
  }
  Write(level, f.where, cirrun::FormatText(f, args...));
}

}  // namespace detail

/// Debug entry (level 2); `format` uses {} placeholders, checked against the
/// arguments when the call compiles; without arguments it is taken literally
/// (see FormatAt).
template <class... Args>
void Debugf(cirrun::FormatFor<Args...> format, const Args&... args) {
  detail::Logf<Args...>(kLevelDebug, format, args...);
}
/// Info entry (level 3).
template <class... Args>
void Infof(cirrun::FormatFor<Args...> format, const Args&... args) {
  detail::Logf<Args...>(kLevelInfo, format, args...);
}
/// Error entry (level 5), also offered to the track log.
template <class... Args>
void Errorf(cirrun::FormatFor<Args...> format, const Args&... args) {
  detail::Logf<Args...>(kLevelError, format, args...);
}

}  // namespace mlog

/// Errors format as their message text.
template <>
struct fmt::formatter<cirrun::Error> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const cirrun::Error& error, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
