// TCP connections over Winsock.
#include <winsock2.h>
// winsock2.h first: ws2tcpip.h needs its types.
#include <fmt/format.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "api/tcp_stream.h"

namespace cirrun::api {

namespace {

// How often a wait looks at the cancel flag.
constexpr int kTickMs = 100;

// Winsock is started once for the whole run and never stopped: the process
// ends with it.
bool WinsockStarted() {
  // A static local is initialised once, even with several threads calling, so WSAStartup runs a
  // single time and its result, failure included, holds for later calls.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

// The reasons read as they do on Linux, where the texts are the C
// library's.
std::string Reason(int error) {
  switch (error) {
    case WSAECONNREFUSED:
      return "Connection refused";
    case WSAECONNRESET:
    case WSAECONNABORTED:
      return "connection reset by peer";
    case WSAENETUNREACH:
      return "Network is unreachable";
    case WSAEHOSTUNREACH:
      return "No route to host";
    case WSAETIMEDOUT:
      return "timed out";
    case WSAEADDRNOTAVAIL:
      return "Cannot assign requested address";
    default:
      return fmt::format("socket error {}", error);
  }
}

// Cancellation and time-out have values of their own because neither leaves a Winsock error to
// read.
enum class Wait { kReady, kTimedOut, kCancelled, kFailed };

// Waits until `socket` is ready to write (`write`) or read, for at most
// `limit_ms` (-1: no limit). A connect that failed shows as ready with an
// error pending.
Wait WaitFor(SOCKET socket, bool write, int limit_ms,
             const std::atomic<bool>* cancel) {
  int waited = 0;
  while (true) {
    if (Cancelled(cancel)) {
      return Wait::kCancelled;
    }
    const int tick =
        limit_ms < 0 ? kTickMs : std::min(kTickMs, limit_ms - waited);
    if (limit_ms >= 0 && tick <= 0) {
      return Wait::kTimedOut;
    }
    // select overwrites both sets with its result, so they are filled anew in each round.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    // Winsock reports a failed connect in the exception set, not the write set; without this the
    // wait would run on to its limit.
    FD_SET(socket, &failed);
    // A tick is at most 100 ms, that is 100,000 microseconds, so the seconds field can stay 0.
    timeval timeout{0, tick * 1000};
    const int count = select(0, write ? nullptr : &ready,
                             write ? &ready : nullptr, &failed, &timeout);
    if (count > 0) {
      return Wait::kReady;
    }
    if (count < 0) {
      return Wait::kFailed;
    }
    waited += tick;
  }
}

// Must follow the failed wait directly, since another Winsock call could replace the error it
// reads. It suits waits without a limit, where no time-out can occur; a time-out would have no
// error to show.
std::string WaitFailure(Wait wait) {
  return wait == Wait::kCancelled ? std::string(kCancelled)
                                  : Reason(WSAGetLastError());
}

struct AddressListFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

std::string AddressText(const addrinfo& address) {
  char text[NI_MAXHOST] = {};
  if (getnameinfo(address.ai_addr, static_cast<socklen_t>(address.ai_addrlen),
                  text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) {
    return "?";
  }
  return text;
}

// Connects one socket to `address`: 0, WSAETIMEDOUT, -1 when cancelled, or
// the Winsock error.
int ConnectOne(const addrinfo& address, int limit_ms,
               const std::atomic<bool>* cancel, TcpStream& out) {
  // Overlapped is what plain socket() sets too. The other flag keeps child processes from
  // inheriting the socket, which would hold the connection open after it is closed here.
  const SOCKET socket =
      WSASocketW(address.ai_family, SOCK_STREAM, address.ai_protocol, nullptr,
                 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) {
    return WSAGetLastError();
  }
  // The stream owns the socket from here, so each early return closes it; the error code is
  // fetched before that happens.
  TcpStream stream(static_cast<intptr_t>(socket));
  u_long non_blocking = 1;
  // Non-blocking mode has to be set before connect, else connect itself would block, out of reach
  // of `limit_ms` and the cancel flag.
  if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0) {
    return WSAGetLastError();
  }
  if (connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) !=
      0) {
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      return error;
    }
    const Wait wait = WaitFor(socket, true, limit_ms, cancel);
    if (wait == Wait::kCancelled) {
      // Winsock's error codes are positive, so -1 can't be mistaken for one; ConnectTcp recognises
      // cancellation by it.
      return -1;
    }
    if (wait == Wait::kTimedOut) {
      return WSAETIMEDOUT;
    }
    // Ready covers both outcomes of the connect. The pending error tells them apart: 0 for a
    // connection, WSAECONNREFUSED, say, for a refusal.
    int pending = 0;
    int size = sizeof pending;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR,
                   reinterpret_cast<char*>(&pending), &size) != 0) {
      return WSAGetLastError();
    }
    if (pending != 0) {
      return pending;
    }
  }
  // A request goes out in one write; no need to wait for more.
  BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&on),
             sizeof on);
  // Handed over only at the end, so after a failure `out` is untouched.
  out = std::move(stream);
  return 0;
}

// SOCKET is unsigned while the stream holds a signed handle, in which INVALID_SOCKET would read as
// -1, the same value that marks an empty stream.
SOCKET AsSocket(intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) {
      closesocket(AsSocket(handle_));
    }
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

TcpStream::~TcpStream() {
  if (handle_ >= 0) {
    closesocket(AsSocket(handle_));
  }
}

Error TcpStream::WriteAll(std::string_view data,
                          const std::atomic<bool>* cancel) {
  const SOCKET socket = AsSocket(handle_);
  while (!data.empty()) {
    // send takes an int length, so data above INT_MAX bytes, such as 3 GiB, needs more than one
    // call. A partial send is handled the same way: the unsent rest stays in `data` for the next
    // round.
    const int chunk = static_cast<int>(std::min<size_t>(data.size(), INT_MAX));
    const int sent = send(socket, data.data(), chunk, 0);
    if (sent >= 0) {
      data.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      return Error("send failed: " + Reason(error));
    }
    const Wait wait = WaitFor(socket, true, -1, cancel);
    if (wait != Wait::kReady) {
      return Error(WaitFailure(wait));
    }
  }
  return {};
}

Result<size_t> TcpStream::ReadSome(std::span<char> buffer,
                                   const std::atomic<bool>* cancel) {
  const SOCKET socket = AsSocket(handle_);
  const int size = static_cast<int>(std::min<size_t>(buffer.size(), INT_MAX));
  while (true) {
    const int got = recv(socket, buffer.data(), size, 0);
    if (got >= 0) {
      return static_cast<size_t>(got);
    }
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      return Error(Reason(error));
    }
    const Wait wait = WaitFor(socket, false, -1, cancel);
    if (wait != Wait::kReady) {
      return Error(WaitFailure(wait));
    }
  }
}

Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             const std::atomic<bool>* cancel) {
  // Comes first because Winsock calls, getaddrinfo included, fail until WSAStartup has succeeded.
  if (!WinsockStarted()) {
    return Error("Winsock could not be started");
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    // The two codes for an unknown name get the wording of the C library on Linux; other codes are
    // shown as their number.
    const int error = WSAGetLastError();
    return Error(fmt::format("could not resolve host {}: {}", host,
                             error == WSAHOST_NOT_FOUND || error == WSANO_DATA
                                 ? "Name or service not known"
                                 : fmt::format("resolver error {}", error)));
  }
  // `addresses` frees the whole list on every way out; the loop only walks it through `found`.
  std::unique_ptr<addrinfo, AddressListFree> addresses(found);
  std::string last_failure;
  for (const addrinfo* address = found; address != nullptr;
       address = address->ai_next) {
    TcpStream stream;
    const int error = ConnectOne(
        *address, static_cast<int>(per_address.count()), cancel, stream);
    if (error == 0) {
      return stream;
    }
    if (error == -1) {
      return Error(std::string(kCancelled));
    }
    last_failure = fmt::format(
        "failed to connect to {} port {}: {}", AddressText(*address), port,
        error == WSAETIMEDOUT ? "timed out" : Reason(error));
  }
  return Error(last_failure);
}

}  // namespace cirrun::api
