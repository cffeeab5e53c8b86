// The emulator's gate: the scope and time checks a service makes around the
// signature verifier of the API module.
#include "emulator/server/signature_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "common/ascii.h"
#include "common/headers.h"
#include "common/parse_int.h"

namespace cirrun::emulator {
namespace {

// The decimal number of `count` digits at `at`; the caller has checked that
// they are digits.
int Digits(std::string_view text, size_t at, size_t count) {
  // The result is dereferenced unchecked, so a non-digit here would be undefined behaviour; four
  // digits at most always fit an int.
  return static_cast<int>(*ParseDigits(text.substr(at, count)));
}

// "YYYYMMDDTHHMMSSZ" as a moment in UTC.
std::optional<TimePoint> ParseAmzDate(std::string_view text) {
  // The length test comes first because the indexes and iterator ranges after it rely on 16
  // characters being there.
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z' ||
      !std::all_of(text.begin(), text.begin() + 8, IsAsciiDigit) ||
      !std::all_of(text.begin() + 9, text.begin() + 15, IsAsciiDigit)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{
      std::chrono::year(Digits(text, 0, 4)),
      std::chrono::month(static_cast<unsigned>(Digits(text, 4, 2))),
      std::chrono::day(static_cast<unsigned>(Digits(text, 6, 2)))};
  const int hour = Digits(text, 9, 2);
  const int minute = Digits(text, 11, 2);
  const int second = Digits(text, 13, 2);
  // Digits alone still allow dates such as 20230229, which ok() refuses. Second 60 is let through
  // for leap seconds and rolls over: 23:59:60 becomes 00:00:00 of the next day.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  return std::chrono::sys_days(date) + std::chrono::hours(hour) +
         std::chrono::minutes(minute) + std::chrono::seconds(second);
}

}  // namespace

// Checks run in a fixed order and the first failure is returned, so a request with several faults
// reports only the earliest. The signature itself comes last, once key id, scope and date have
// matched.
Error CheckSignature(const api::ReceivedRequest& request, const AccessKey& key,
                     std::string_view region, TimePoint now) {
  const auto authorization = FindHeader(request.headers, "Authorization");
  if (!authorization) {
    return Error("missing Authorization header");
  }
  auto parsed = api::ParseAuthorization(*authorization);
  if (!parsed.ok()) {
    return parsed.error();
  }
  // Refers into `parsed`, which has to outlive every use of `auth`.
  const api::AuthorizationHeader& auth = parsed.value();
  if (auth.access_key_id != key.id) {
    return Error("unknown access key id " + auth.access_key_id);
  }
  if (auth.region != region) {
    return Error(fmt::format("credential scope region {} is not {}",
                             auth.region, region));
  }
  if (auth.service != api::kSigningService) {
    return Error(fmt::format("credential scope service {} is not {}",
                             auth.service, api::kSigningService));
  }
  const auto amz_date = FindHeader(request.headers, "X-Amz-Date");
  if (!amz_date) {
    return Error("missing X-Amz-Date header");
  }
  const auto signed_at = ParseAmzDate(*amz_date);
  if (!signed_at) {
    return Error("X-Amz-Date " + *amz_date + " is not YYYYMMDDTHHMMSSZ");
  }
  // Subtracting the earlier moment from the later keeps the skew non-negative, so clocks running
  // ahead and behind are treated alike. With `now` at 12:00:00, a date of 12:15:00 passes and
  // 12:15:01 is refused.
  const auto skew = now > *signed_at ? now - *signed_at : *signed_at - now;
  if (skew > kMaxClockSkew) {
    return Error(
        fmt::format("X-Amz-Date {} is more than {} minutes from the "
                    "server's time",
                    *amz_date, kMaxClockSkew.count()));
  }
  return api::VerifySigV4(request, key.secret);
}

}  // namespace cirrun::emulator
