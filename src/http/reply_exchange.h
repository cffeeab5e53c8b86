// One request written and its reply read over a stream that may carry more.
#pragma once

#include <atomic>
#include <string_view>

#include "common/error.h"
#include "http/byte_stream.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// What became of one request on a stream.
struct ReplyExchange {
  /// The reply, or why none was had: a reason without the request, with
  /// SendFailure::kAfterSending for a mishap on the wire and kNone for a
  /// reply that cannot be read.
  Result<HttpReply> reply;
  /// Whether any byte of the reply arrived.
  bool reply_started = false;
  /// Whether the stream may carry the next request.
  bool keeps_connection = false;
};

/// Sends `bytes` over `stream` and reads the reply, within `limits`.
ReplyExchange ExchangeOver(ByteStream& stream, std::string_view bytes,
                           const TransportLimits& limits,
                           const std::atomic<bool>* cancel);

}  // namespace cirrun::http
