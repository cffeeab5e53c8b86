// A connection a request can go over: the plain socket or TLS on top of it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/error.h"

namespace cirrun::http {

/// Bytes in both directions, each wait bounded and watching a cancel flag.
/// Errors are reasons without the request, such as "connection reset by
/// peer".
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  /// Sends all of `data`; fails with SendIdleReason(idle) when the server
  /// takes no byte for `idle`.
  virtual Error WriteAll(std::string_view data, std::chrono::milliseconds idle,
                         const std::atomic<bool>* cancel) = 0;
  /// Receives what has arrived, waiting at most `limit` for at least one
  /// byte: the count (0 once the server has closed its side), or nothing
  /// when no byte came within `limit`.
  virtual Result<std::optional<size_t>> ReadSome(
      std::span<char> buffer, std::chrono::milliseconds limit,
      const std::atomic<bool>* cancel) = 0;
};

}  // namespace cirrun::http
