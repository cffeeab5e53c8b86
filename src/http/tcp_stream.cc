// What a TCP connection does alike on every platform: owning its socket,
// trying each address of the host, and waiting in ticks that watch the
// cancel flag. The calls that differ are in tcp_stream_posix.cc and
// tcp_stream_win32.cc.
#include "http/tcp_stream.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ascii_case.h"
#include "http/tcp_stream_calls.h"
#include "http/transport_request.h"

namespace cirrun::http {

namespace {

// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kTick{100};

using Clock = std::chrono::steady_clock;

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

enum class Outcome { kReady, kTimedOut, kCancelled, kFailed };

struct Waited {
  Outcome outcome;
  sockets::ErrorCode error = 0;  // when kFailed
};

Clock::time_point After(std::chrono::milliseconds limit) {
  return Clock::now() + limit;
}

// Waits until `socket` is writable (`write`) or readable, at most until
// `deadline`. A connect that failed shows as ready with an error pending.
Waited WaitFor(intptr_t socket, bool write, Clock::time_point deadline,
               const std::atomic<bool>* cancel) {
  while (true) {
    if (Cancelled(cancel)) {
      return {Outcome::kCancelled};
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return {Outcome::kTimedOut};
    }
    const int ready = sockets::WaitTick(
        socket, write, static_cast<int>(std::min(kTick, left).count()));
    if (ready > 0) {
      return {Outcome::kReady};
    }
    if (ready < 0) {
      return {Outcome::kFailed, sockets::LastError()};
    }
  }
}

// The reason a wait that did not time out did not end ready.
std::string WaitFailure(const Waited& waited) {
  return waited.outcome == Outcome::kCancelled ? std::string(kCancelled)
                                               : sockets::Reason(waited.error);
}

// Connects one socket to `address` by `deadline`, into `out` when it
// succeeds (kReady).
Waited ConnectOne(const sockets::Address& address, Clock::time_point deadline,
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
      const Waited waited = WaitFor(socket, true, deadline, cancel);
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

// Whether `host` names this machine by the loopback's reserved name, which
// must never reach the hosts file or a name server: "localhost" or a name
// ending in ".localhost", in any letter case, with or without the final dot.
bool IsLocalhostName(std::string_view host) {
  if (host.ends_with('.')) {
    host.remove_suffix(1);
  }
  constexpr std::string_view kName = "localhost";
  if (host.size() < kName.size() ||
      !EqualsIgnoreCase(host.substr(host.size() - kName.size()), kName)) {
    return false;
  }
  return host.size() == kName.size() ||
         host[host.size() - kName.size() - 1] == '.';
}

Result<std::vector<sockets::Address>> ResolveHost(const std::string& host,
                                                  const std::string& port) {
  if (!IsLocalhostName(host)) {
    return sockets::Resolve(host, port);
  }
  // A system without IPv6 may refuse the first; the second then serves.
  std::vector<sockets::Address> addresses;
  Error failure;
  for (const char* loopback : {"::1", "127.0.0.1"}) {
    auto found = sockets::Resolve(loopback, port);
    if (!found.ok()) {
      failure = found.error();
      continue;
    }
    addresses.insert(addresses.end(), found.value().begin(),
                     found.value().end());
  }
  if (addresses.empty()) {
    return failure;
  }
  return addresses;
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

Error TcpStream::WriteAll(std::string_view data, std::chrono::milliseconds idle,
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
    const Waited waited = WaitFor(handle_, true, After(idle), cancel);
    if (waited.outcome == Outcome::kTimedOut) {
      return Error(SendIdleReason(idle));
    }
    if (waited.outcome != Outcome::kReady) {
      return Error(WaitFailure(waited));
    }
  }
  return {};
}

Result<std::optional<size_t>> TcpStream::ReadSome(
    std::span<char> buffer, std::chrono::milliseconds limit,
    const std::atomic<bool>* cancel) {
  const Clock::time_point deadline = After(limit);
  while (true) {
    size_t got = 0;
    switch (sockets::Receive(handle_, buffer, got)) {
      case sockets::Progress::kDone:
        return std::optional<size_t>(got);
      case sockets::Progress::kFailed:
        return Error(sockets::Reason(sockets::LastError()));
      case sockets::Progress::kWouldBlock:
        break;
    }
    const Waited waited = WaitFor(handle_, false, deadline, cancel);
    if (waited.outcome == Outcome::kTimedOut) {
      return std::optional<size_t>();
    }
    if (waited.outcome != Outcome::kReady) {
      return Error(WaitFailure(waited));
    }
  }
}

Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             std::chrono::milliseconds overall,
                             const std::atomic<bool>* cancel) {
  if (Error error = sockets::Start(); !error.ok()) {
    return error;
  }
  const Clock::time_point give_up = After(overall);
  auto addresses = ResolveHost(host, port);
  if (!addresses.ok()) {
    return Error(fmt::format("could not resolve host {}: {}", host,
                             addresses.error().message()));
  }
  std::string last_failure;
  for (const sockets::Address& address : addresses.value()) {
    if (!last_failure.empty() && Clock::now() >= give_up) {
      break;
    }
    TcpStream stream;
    const Waited connected = ConnectOne(
        address, std::min(After(per_address), give_up), cancel, stream);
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
