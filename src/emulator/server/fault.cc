// Reading, queueing and answering the faults of --fault.
#include "emulator/server/fault.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "common/parse_int.h"

namespace cirrun::emulator {
namespace {

struct KindName {
  std::string_view name;
  FaultKind kind;
};

constexpr std::array<KindName, 5> kKindNames{{
    {"503", FaultKind::kUnavailable},
    {"429", FaultKind::kTooMany},
    {"html502", FaultKind::kHtmlBadGateway},
    {"reset", FaultKind::kReset},
    {"reset-after", FaultKind::kResetAfter},
}};

constexpr std::string_view kHtmlContentType = "text/html";
constexpr std::string_view kBadGatewayPage =
    "<html>\n<head><title>502 Bad Gateway</title></head>\n"
    "<body>\n<h1>502 Bad Gateway</h1>\n</body>\n</html>\n";

// The client waits this long before its next try, the shortest whole
// number a Retry-After can say.
constexpr std::string_view kRetryAfterSeconds = "1";

Reply RetryLater(int status, std::string message,
                 const std::string& request_id) {
  Reply reply = FailureReply(status, std::move(message), request_id);
  reply.headers.emplace_back("Retry-After", kRetryAfterSeconds);
  return reply;
}

}  // namespace

Result<Fault> ParseFault(std::string_view text,
                         bool (*is_action)(std::string_view)) {
  const size_t first = text.find(':');
  const size_t second =
      first == std::string_view::npos ? first : text.find(':', first + 1);
  const std::string_view action = text.substr(0, first);
  if (first == std::string_view::npos || action.empty() ||
      first + 1 == std::min(second, text.size()) || second + 1 == text.size()) {
    return Error(
        fmt::format("--fault must be ACTION:KIND[:COUNT], got \"{}\"", text));
  }
  if (action != kAnyAction && !is_action(action)) {
    return Error(fmt::format(
        "--fault names no action of the service (or \"*\"), got \"{}\"", text));
  }
  const std::string_view kind = text.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos
                                                  : second - first - 1);
  const auto named = std::find_if(
      kKindNames.begin(), kKindNames.end(),
      [kind](const KindName& entry) { return entry.name == kind; });
  if (named == kKindNames.end()) {
    return Error(fmt::format(
        "--fault KIND must be 503, 429, html502, reset or reset-after, got "
        "\"{}\"",
        text));
  }
  Fault fault{.action = std::string(action), .kind = named->kind};
  if (second != std::string_view::npos) {
    const DecimalInt count = ParseDecimalInt(text.substr(second + 1));
    if (count.status != DecimalStatus::kOk || count.value < 1) {
      return Error(fmt::format(
          "--fault COUNT must be a whole number of 1 or more, got \"{}\"",
          text));
    }
    fault.count = count.value;
  }
  return fault;
}

std::optional<FaultKind> FaultQueue::Next(std::string_view action) {
  const auto found =
      std::find_if(faults_.begin(), faults_.end(), [action](const Fault& f) {
        return f.count > 0 && (f.action == action || f.action == kAnyAction);
      });
  if (found == faults_.end()) {
    return std::nullopt;
  }
  --found->count;
  return found->kind;
}

Reply FaultReply(FaultKind kind, const std::string& request_id) {
  switch (kind) {
    case FaultKind::kUnavailable:
      return RetryLater(503, "service unavailable", request_id);
    case FaultKind::kTooMany:
      return RetryLater(429, "too many requests", request_id);
    case FaultKind::kHtmlBadGateway:
      return {.status = 502,
              .body = std::string(kBadGatewayPage),
              .content_type = std::string(kHtmlContentType)};
    case FaultKind::kReset:
    case FaultKind::kResetAfter:
      break;
  }
  return {.drop_connection = true};
}

}  // namespace cirrun::emulator
