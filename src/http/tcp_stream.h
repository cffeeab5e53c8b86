// A TCP connection to a server, waited on in short ticks so that a request
// can be cancelled while it waits.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"
#include "http/byte_stream.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// One connected stream, owning its socket handle; closed when destroyed.
/// Errors are reasons without the request, such as "connection reset by peer".
class TcpStream : public ByteStream {
 public:
  TcpStream() = default;
  explicit TcpStream(intptr_t handle) : handle_(handle) {}
  TcpStream(TcpStream&& other) noexcept;
  TcpStream& operator=(TcpStream&& other) noexcept;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream() override;

  Error WriteAll(std::string_view data, std::chrono::milliseconds idle,
                 const std::atomic<bool>* cancel) override;
  Result<std::optional<size_t>> ReadSome(
      std::span<char> buffer, std::chrono::milliseconds limit,
      const std::atomic<bool>* cancel) override;

 private:
  intptr_t handle_ = -1;
};

/// Connects to `port` of `host`, trying each of its addresses (IPv6 and
/// IPv4, in the resolver's order) until one answers, each for at most
/// `per_address` and all of them together for at most `overall`.
/// "localhost" and names ending in ".localhost" are ::1, then 127.0.0.1,
/// whatever the resolver says. Fails with "could not resolve host ..." or
/// the reason the last address tried gave.
Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             std::chrono::milliseconds overall,
                             const std::atomic<bool>* cancel);

}  // namespace cirrun::http
