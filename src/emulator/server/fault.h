// Faults the emulator plays on request: chosen actions answered with a
// transient failure or a dropped connection, so that a client's retries can
// be tried against the real binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "emulator/service/reply.h"

namespace cirrun::emulator {

enum class FaultKind {
  kUnavailable,     // HTTP 503 with Retry-After
  kTooMany,         // HTTP 429 with Retry-After
  kHtmlBadGateway,  // HTTP 502 with an HTML page, as a proxy would send
  kReset,           // the connection closes before the action is done
  kResetAfter,      // the action is done, then the connection closes
};

/// The action that matches any action in a Fault.
inline constexpr std::string_view kAnyAction = "*";

/// The next `count` requests of `action` get `kind` instead of their answer.
struct Fault {
  std::string action;
  FaultKind kind = FaultKind::kUnavailable;
  int64_t count = 1;

  bool operator==(const Fault&) const = default;
};

/// Reads "ACTION:KIND[:COUNT]", as the --fault option gives it: ACTION one
/// that `is_action` knows, or "*"; KIND 503, 429, html502, reset or
/// reset-after; COUNT 1 or more, 1 when absent. Errors name the option and
/// the whole `text`, e.g. "--fault must be ACTION:KIND[:COUNT], got \"x\"".
Result<Fault> ParseFault(std::string_view text,
                         bool (*is_action)(std::string_view));

/// The faults still to be played, in the order given. Not thread-safe: the
/// caller serialises access.
class FaultQueue {
 public:
  FaultQueue() = default;
  explicit FaultQueue(std::vector<Fault> faults) : faults_(std::move(faults)) {}

  /// Takes one use of the first fault that names `action` or any action,
  /// and returns its kind; nothing when none is left for `action`.
  std::optional<FaultKind> Next(std::string_view action);

 private:
  std::vector<Fault> faults_;
};

/// What is sent in place of the action's answer: an HTTP failure whose
/// envelope carries `request_id`, or for the resets a reply that drops the
/// connection (after kResetAfter, the caller does the action first).
Reply FaultReply(FaultKind kind, const std::string& request_id);

}  // namespace cirrun::emulator
