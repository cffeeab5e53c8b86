// A TCP connection to a server, waited on in short ticks so that a request
// can be cancelled while it waits.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// One connected stream, owning its socket handle; closed when destroyed.
/// Errors are reasons without the request, such as "connection reset by peer".
class TcpStream {
 public:
  TcpStream() = default;
  explicit TcpStream(intptr_t handle) : handle_(handle) {}
  TcpStream(TcpStream&& other) noexcept;
  TcpStream& operator=(TcpStream&& other) noexcept;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream();

  /// Sends all of `data`.
  Error WriteAll(std::string_view data, const std::atomic<bool>* cancel);
  /// Receives what has arrived, waiting for at least one byte; 0 once the
  /// server has closed its side.
  Result<size_t> ReadSome(std::span<char> buffer,
                          const std::atomic<bool>* cancel);

 private:
  intptr_t handle_ = -1;
};

/// Connects to `port` of `host`, trying each of its addresses (IPv6 and
/// IPv4, in the resolver's order) until one answers, each for at most
/// `per_address`. Fails with "could not resolve host ..." or the reason the
/// last address gave.
Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             const std::atomic<bool>* cancel);

}  // namespace cirrun::http
