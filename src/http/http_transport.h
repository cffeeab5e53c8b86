// The seam between the API client and HTTP: one request out, one reply back.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/headers.h"

namespace cirrun::http {

/// The largest reply body the client accepts, whatever the transport: a
/// larger one fails its request with kReplyTooLarge.
inline constexpr size_t kMaxReplyBody = size_t{64} << 20;
inline constexpr std::string_view kReplyTooLarge =
    "reply body larger than 64 MiB";

/// The reason a request fails with when its cancel flag is raised.
inline constexpr std::string_view kCancelled = "request cancelled";

/// How long a request may go without progress before it fails. Every run
/// uses the defaults; tests set shorter ones.
struct TransportLimits {
  /// Connecting, handshaking, sending, or waiting for and reading the reply
  /// with no byte moving: fails with IdleReason().
  std::chrono::milliseconds idle{60000};
  /// From the request sent to the end of the final reply's headers, interim
  /// replies included: fails with HeadReason().
  std::chrono::milliseconds head{60000};
  /// From the connection made to the end of the TLS handshake, however the
  /// server paces it: fails with HandshakeReason().
  std::chrono::milliseconds handshake{60000};
  /// After the final reply's headers, each `body_window` must bring at
  /// least `body_bytes` until the reply is complete, so that a body dripped
  /// a byte at a time cannot hold the request: fails with SlowBodyReason().
  std::chrono::milliseconds body_window{60000};
  size_t body_bytes = 1024;
};

struct HttpRequest {
  std::string method;  // "POST" or "GET"
  std::string url;
  /// Headers in the order to send, names as written; includes Host.
  HeaderList headers;
  std::string body;
  /// Whether the request may go out once more, on a new connection, when a
  /// kept connection it was sent on fails before any byte of the reply: a
  /// server may close an idle connection just as a request leaves. Only for
  /// requests that do no harm when the service gets them twice. Not sent.
  bool may_resend_on_stale = false;
};

struct HttpReply {
  long status = 0;
  std::string body;
  /// The final reply's first Retry-After header, blanks trimmed; empty when
  /// it has none.
  std::string retry_after;
};

/// Sends requests. No overall time-out; the TransportLimits given to each
/// real transport end a request that stops making progress.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// Sends `request` and reads the whole reply, whatever its status. When
  /// `cancel` is given and becomes true, the request is abandoned and an
  /// error returned. A failure on the wire says how far the request got
  /// (Error::send_failure): kNotSent when no connection was made,
  /// kAfterSending when it failed once the request started to go out (a
  /// reset, a limit passed, a reply cut short).
  virtual Result<HttpReply> Send(const HttpRequest& request,
                                 const std::atomic<bool>* cancel) = 0;
};

}  // namespace cirrun::http
