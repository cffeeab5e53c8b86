// When a request may be sent again, and how long to pause before it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "api/request_kind.h"
#include "api/retry_seams.h"
#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::api {

/// The longest Retry-After that is waited for; a reply asking for longer
/// stands.
inline constexpr std::chrono::seconds kLongestRetryAfter{60};

/// The seconds a Retry-After header gives: ASCII digits only. Nothing when
/// it is empty (absent) or holds anything else, a date included. A number
/// beyond kLongestRetryAfter reads as one second more than it.
std::optional<std::chrono::seconds> RetryAfterSeconds(std::string_view header);

/// Why an attempt may be repeated.
struct RetryCause {
  /// For the log: the transport's error, or "HTTP status <status>".
  std::string reason;
  /// What the reply's Retry-After asks for; 0 without one.
  std::chrono::milliseconds least_pause{0};
};

/// Whether the attempt that came to `outcome` may be sent again, for a
/// request of `kind`. A read: when it failed on the wire (nothing sent or
/// after sending) or the reply's status is 429, 500, 502, 503 or 504. A
/// write: when nothing of it was sent, or the status is 429, or 503 with a
/// Retry-After (the service says it did not act). Nothing when the attempt
/// stands, also for a reply whose Retry-After exceeds kLongestRetryAfter.
std::optional<RetryCause> RetryCauseOf(RequestKind kind,
                                       const Result<http::HttpReply>& outcome);

/// The longest random pause before attempt `attempt` (2 or more):
/// min(20 s, 1 s x 2^(attempt - 2)).
std::chrono::milliseconds BackOffCeiling(int attempt);

/// The pause before attempt `attempt`: drawn from `random` up to
/// BackOffCeiling, or `least` when that is longer.
std::chrono::milliseconds RetryPause(int attempt,
                                     std::chrono::milliseconds least,
                                     RetryRandom& random);

}  // namespace cirrun::api
