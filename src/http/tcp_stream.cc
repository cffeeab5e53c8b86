// What a TCP connection does alike on every platform: owning its socket,
// trying each address of the host, and waiting in ticks that watch the
// cancel flag. The calls that differ are in tcp_stream_posix.cc and
// tcp_stream_win32.cc.
#include "http/tcp_stream.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "http/tcp_stream_calls.h"

namespace cirrun::http {

namespace {

// How often a wait looks at the cancel flag.
constexpr int kTickMs = 100;
constexpr int kNoLimit = -1;

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

enum class Outcome { kReady, kTimedOut, kCancelled, kFailed };

struct Waited {
  Outcome outcome;
  sockets::ErrorCode error = 0;  // when kFailed
};

// Waits until `socket` is writable (`write`) or readable, for at most
// `limit_ms` (kNoLimit: no limit). A connect that failed shows as ready
// with an error pending.
Waited WaitFor(intptr_t socket, bool write, int limit_ms,
               const std::atomic<bool>* cancel) {
  int waited = 0;
  while (true) {
    if (Cancelled(cancel)) {
      return {Outcome::kCancelled};
    }
    const int tick =
        limit_ms < 0 ? kTickMs : std::min(kTickMs, limit_ms - waited);
    if (limit_ms >= 0 && tick <= 0) {
      return {Outcome::kTimedOut};
    }
    const int ready = sockets::WaitTick(socket, write, tick);
    if (ready > 0) {
      return {Outcome::kReady};
    }
    if (ready < 0) {
      return {Outcome::kFailed, sockets::LastError()};
    }
    waited += tick;
  }
}

// The reason a wait without limit did not end ready.
std::string WaitFailure(const Waited& waited) {
  return waited.outcome == Outcome::kCancelled ? std::string(kCancelled)
                                               : sockets::Reason(waited.error);
}

// Connects one socket to `address` within `limit_ms`, into `out` when it
// succeeds (kReady).
Waited ConnectOne(const sockets::Address& address, int limit_ms,
                  const std::atomic<bool>* cancel, TcpStream& out) {
  const intptr_t socket = sockets::Open(address);
  if (socket == sockets::kNoSocket) {
    return {Outcome::kFailed, sockets::LastError()};
  }
  TcpStream stream(socket);
  switch (sockets::StartConnect(socket, address)) {
    case sockets::Progress::kDone:
      break;
    case sockets::Progress::kFailed:
      return {Outcome::kFailed, sockets::LastError()};
    case sockets::Progress::kWouldBlock: {
      const Waited waited = WaitFor(socket, true, limit_ms, cancel);
      if (waited.outcome != Outcome::kReady) {
        return waited;
      }
      if (const sockets::ErrorCode error = sockets::ConnectOutcome(socket);
          error != 0) {
        return {Outcome::kFailed, error};
      }
      break;
    }
  }
  sockets::SendAtOnce(socket);
  out = std::move(stream);
  return {Outcome::kReady};
}

}  // namespace

TcpStream::TcpStream(TcpStream&& other) noexcept
    : handle_(std::exchange(other.handle_, sockets::kNoSocket)) {}

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    if (handle_ != sockets::kNoSocket) {
      sockets::Close(handle_);
    }
    handle_ = std::exchange(other.handle_, sockets::kNoSocket);
  }
  return *this;
}

TcpStream::~TcpStream() {
  if (handle_ != sockets::kNoSocket) {
    sockets::Close(handle_);
  }
}

Error TcpStream::WriteAll(std::string_view data,
                          const std::atomic<bool>* cancel) {
  while (!data.empty()) {
    size_t sent = 0;
    switch (sockets::Send(handle_, data, sent)) {
      case sockets::Progress::kDone:
        data.remove_prefix(sent);
        continue;
      case sockets::Progress::kFailed:
        return Error("send failed: " + sockets::Reason(sockets::LastError()));
      case sockets::Progress::kWouldBlock:
        break;
    }
    const Waited waited = WaitFor(handle_, true, kNoLimit, cancel);
    if (waited.outcome != Outcome::kReady) {
      return Error(WaitFailure(waited));
    }
  }
  return {};
}

Result<size_t> TcpStream::ReadSome(std::span<char> buffer,
                                   const std::atomic<bool>* cancel) {
  while (true) {
    size_t got = 0;
    switch (sockets::Receive(handle_, buffer, got)) {
      case sockets::Progress::kDone:
        return got;
      case sockets::Progress::kFailed:
        return Error(sockets::Reason(sockets::LastError()));
      case sockets::Progress::kWouldBlock:
        break;
    }
    const Waited waited = WaitFor(handle_, false, kNoLimit, cancel);
    if (waited.outcome != Outcome::kReady) {
      return Error(WaitFailure(waited));
    }
  }
}

Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             const std::atomic<bool>* cancel) {
  if (Error error = sockets::Start(); !error.ok()) {
    return error;
  }
  auto addresses = sockets::Resolve(host, port);
  if (!addresses.ok()) {
    return Error(fmt::format("could not resolve host {}: {}", host,
                             addresses.error().message()));
  }
  std::string last_failure;
  for (const sockets::Address& address : addresses.value()) {
    TcpStream stream;
    const Waited connected = ConnectOne(
        address, static_cast<int>(per_address.count()), cancel, stream);
    if (connected.outcome == Outcome::kReady) {
      return stream;
    }
    if (connected.outcome == Outcome::kCancelled) {
      return Error(std::string(kCancelled));
    }
    const bool timed_out = connected.outcome == Outcome::kTimedOut ||
                           sockets::IsTimeOut(connected.error);
    last_failure = fmt::format("failed to connect to {} port {}: {}",
                               address.numeric_host, port,
                               timed_out ? std::string("timed out")
                                         : sockets::Reason(connected.error));
  }
  return Error(last_failure);
}

}  // namespace cirrun::http
