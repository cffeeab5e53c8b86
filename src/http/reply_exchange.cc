// One request written and its reply read over a stream that may carry more.
#include "http/reply_exchange.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "http/http_reply_parser.h"
#include "http/transport_request.h"

namespace cirrun::http {

namespace {

using Clock = std::chrono::steady_clock;

ReplyExchange Failed(std::string reason, bool reply_started) {
  return {Error::InTransport(std::move(reason), SendFailure::kAfterSending),
          reply_started, false};
}

}  // namespace

ReplyExchange ExchangeOver(ByteStream& stream, std::string_view bytes,
                           const TransportLimits& limits,
                           const std::atomic<bool>* cancel) {
  if (Error error = stream.WriteAll(bytes, limits.idle, cancel); !error.ok()) {
    return Failed(error.message(), false);
  }
  // The head deadline holds through interim replies too, so that neither a
  // flood of them nor a head sent a byte at a time keeps the request alive.
  const auto head_deadline = Clock::now() + limits.head;
  // The body's pace: each window from the end of the head on must bring
  // body_bytes, else a byte now and then would keep the request alive for
  // ever, as each one restarts the idle limit.
  std::optional<Clock::time_point> window_end;
  size_t window_got = 0;
  HttpReplyParser parser;
  bool started = false;
  std::vector<char> buffer(64 * 1024);
  while (!parser.done()) {
    const auto now = Clock::now();
    if (parser.head_done() && !window_end) {
      window_end = now + limits.body_window;
    }
    if (window_end && now >= *window_end) {
      return Failed(SlowBodyReason(limits.body_bytes, limits.body_window),
                    started);
    }
    const auto until = window_end ? *window_end : head_deadline;
    const auto limit = std::min(
        limits.idle, std::chrono::ceil<std::chrono::milliseconds>(until - now));
    // Which limit a wait that runs out has reached is known before it
    // starts, however late the waiting thread wakes.
    const bool waits_for_other = limit < limits.idle;
    auto got = stream.ReadSome(buffer, limit, cancel);
    if (!got.ok()) {
      return Failed(got.error().message(), started);
    }
    if (!got.value().has_value()) {
      if (!waits_for_other) {
        return Failed(IdleReason(limits.idle), started);
      }
      return Failed(window_end
                        ? SlowBodyReason(limits.body_bytes, limits.body_window)
                        : HeadReason(limits.head),
                    started);
    }
    const size_t count = *got.value();
    if (count == 0) {
      // Closed before the reply's end: what came may be repeated.
      if (Error error = parser.Finish(); !error.ok()) {
        return Failed(error.message(), started);
      }
      break;
    }
    started = true;
    // A reply that cannot be read is a verdict, not a mishap on the wire.
    if (Error error = parser.Feed(std::string_view(buffer.data(), count));
        !error.ok()) {
      return {std::move(error), true, false};
    }
    if (window_end) {
      window_got += count;
      if (window_got >= limits.body_bytes) {
        window_end = Clock::now() + limits.body_window;
        window_got = 0;
      }
    }
  }
  const bool keeps = parser.keeps_connection();
  return {parser.TakeReply(), true, keeps};
}

}  // namespace cirrun::http
