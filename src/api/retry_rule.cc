// When a request may be sent again, and how long to pause before it.
#include "api/retry_rule.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "common/ascii.h"
#include "common/parse_int.h"

namespace cirrun::api {

namespace {

constexpr std::chrono::milliseconds kFirstBackOff{1000};
constexpr std::chrono::milliseconds kLongestBackOff{20000};

// Statuses that say the service did not get to the request, or failed on
// the way: worth asking again for a read.
bool ReadMayRetry(long status) {
  return status == 429 || status == 500 || status == 502 || status == 503 ||
         status == 504;
}

// A write is repeated only where the service says it did not act: too many
// requests, or unavailable with the time to come back.
bool WriteMayRetry(long status, bool has_retry_after) {
  return status == 429 || (status == 503 && has_retry_after);
}

}  // namespace

std::optional<std::chrono::seconds> RetryAfterSeconds(std::string_view header) {
  if (header.empty() || !std::all_of(header.begin(), header.end(),
                                     [](char c) { return IsAsciiDigit(c); })) {
    return std::nullopt;
  }
  // Every longer wait is refused alike, so one just past the longest
  // stands for them all, a number too long for 64 bits included.
  constexpr uint64_t kTooLong = kLongestRetryAfter.count() + 1;
  return std::chrono::seconds(static_cast<int64_t>(
      std::min(ParseDigits(header).value_or(kTooLong), kTooLong)));
}

std::optional<RetryCause> RetryCauseOf(RequestKind kind,
                                       const Result<http::HttpReply>& outcome) {
  if (!outcome.ok()) {
    const SendFailure failure = outcome.error().send_failure();
    const bool retry =
        failure == SendFailure::kNotSent ||
        (kind == RequestKind::kRead && failure == SendFailure::kAfterSending);
    if (!retry) {
      return std::nullopt;
    }
    return RetryCause{outcome.error().message()};
  }
  const http::HttpReply& reply = outcome.value();
  const std::optional<std::chrono::seconds> retry_after =
      RetryAfterSeconds(reply.retry_after);
  const bool retry = kind == RequestKind::kRead
                         ? ReadMayRetry(reply.status)
                         : WriteMayRetry(reply.status, retry_after.has_value());
  if (!retry || (retry_after && *retry_after > kLongestRetryAfter)) {
    return std::nullopt;
  }
  return RetryCause{fmt::format("HTTP status {}", reply.status),
                    retry_after.value_or(std::chrono::seconds(0))};
}

std::chrono::milliseconds BackOffCeiling(int attempt) {
  // Doubling stops at the cap long before the shift could overflow.
  const int doublings = std::min(attempt - 2, 15);
  return std::min(kLongestBackOff, kFirstBackOff * (int64_t{1} << doublings));
}

std::chrono::milliseconds RetryPause(int attempt,
                                     std::chrono::milliseconds least,
                                     RetryRandom& random) {
  return std::max(random.UpTo(BackOffCeiling(attempt)), least);
}

}  // namespace cirrun::api
