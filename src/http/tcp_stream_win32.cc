// The socket calls of TcpStream over Winsock.
#include <winsock2.h>
// winsock2.h first: ws2tcpip.h needs its types.
#include <fmt/format.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "common/winsock.h"
#include "http/tcp_stream_calls.h"

namespace cirrun::http::sockets {

namespace {

const sockaddr* AsSockaddr(const Address& address) {
  return reinterpret_cast<const sockaddr*>(address.bytes.data());
}

// SOCKET is unsigned and as wide as intptr_t, so the casts lose nothing; INVALID_SOCKET, all bits
// set, comes out as kNoSocket (-1).
SOCKET AsSocket(intptr_t handle) { return static_cast<SOCKET>(handle); }

// Winsock's calls take at most INT_MAX bytes at once.
int ChunkSize(size_t size) {
  // Cutting the length is harmless, as callers loop over partial transfers: 3221225472 bytes go as
  // at most 2147483647 first, the rest in later calls.
  return static_cast<int>(std::min<size_t>(size, INT_MAX));
}

Progress Outcome(int count, size_t& done) {
  // Zero is a success too: from recv it means the peer has closed. `done` is written only here, so
  // it keeps the caller's value otherwise.
  if (count >= 0) {
    done = static_cast<size_t>(count);
    return Progress::kDone;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? Progress::kWouldBlock
                                             : Progress::kFailed;
}

}  // namespace

Error Start() {
  // ConnectTcp calls this before resolving, since getaddrinfo fails until Winsock has been
  // started.
  if (!StartWinsock()) {
    return Error("Winsock could not be started");
  }
  return {};
}

Result<std::vector<Address>> Resolve(const std::string& host,
                                     const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    // An unknown name and a name without addresses share one text; any other code keeps its
    // number, so 11002 reads "resolver error 11002".
    const int error = WSAGetLastError();
    return Error(error == WSAHOST_NOT_FOUND || error == WSANO_DATA
                     ? std::string("Name or service not known")
                     : fmt::format("resolver error {}", error));
  }
  auto name = [](const addrinfo& entry, std::span<char> text) {
    return getnameinfo(entry.ai_addr, static_cast<socklen_t>(entry.ai_addrlen),
                       text.data(), static_cast<DWORD>(text.size()), nullptr, 0,
                       NI_NUMERICHOST) == 0;
  };
  return TakeAddresses(found, name, freeaddrinfo);
}

intptr_t Open(const Address& address) {
  // WSASocketW rather than socket(), because it takes the no-inherit flag at creation, leaving no
  // moment when a child process could inherit the handle.
  const SOCKET socket =
      WSASocketW(address.family, SOCK_STREAM, address.protocol, nullptr, 0,
                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) {
    return kNoSocket;
  }
  u_long non_blocking = 1;
  if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0) {
    // closesocket may overwrite the thread's last error, which ConnectOne reads once it sees
    // kNoSocket, so the code is saved and put back.
    const int error = WSAGetLastError();
    closesocket(socket);
    WSASetLastError(error);
    return kNoSocket;
  }
  return static_cast<intptr_t>(socket);
}

void Close(intptr_t socket) { closesocket(AsSocket(socket)); }

Progress StartConnect(intptr_t socket, const Address& address) {
  if (connect(AsSocket(socket), AsSockaddr(address),
              static_cast<int>(address.size)) == 0) {
    return Progress::kDone;
  }
  // Winsock reports a connect under way as WSAEWOULDBLOCK, where POSIX has EINPROGRESS.
  return WSAGetLastError() == WSAEWOULDBLOCK ? Progress::kWouldBlock
                                             : Progress::kFailed;
}

ErrorCode ConnectOutcome(intptr_t socket) {
  int pending = 0;
  int size = sizeof pending;
  if (getsockopt(AsSocket(socket), SOL_SOCKET, SO_ERROR,
                 reinterpret_cast<char*>(&pending), &size) != 0) {
    // A failing query counts as a failed connection, so 0 always means connected.
    return WSAGetLastError();
  }
  return pending;
}

void SendAtOnce(intptr_t socket) {
  BOOL on = TRUE;
  // The result is ignored: without the option the connection still works, only small writes may be
  // delayed.
  setsockopt(AsSocket(socket), IPPROTO_TCP, TCP_NODELAY,
             reinterpret_cast<char*>(&on), sizeof on);
}

Progress Send(intptr_t socket, std::string_view data, size_t& done) {
  return Outcome(send(AsSocket(socket), data.data(), ChunkSize(data.size()), 0),
                 done);
}

Progress Receive(intptr_t socket, std::span<char> buffer, size_t& done) {
  return Outcome(
      recv(AsSocket(socket), buffer.data(), ChunkSize(buffer.size()), 0), done);
}

int WaitTick(intptr_t socket, bool write, int tick_ms) {
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(AsSocket(socket), &ready);
  // Winsock reports a failed connect in the exception set, not the write set. Without this set a
  // refused connection would look pending until the deadline; with it the wait ends and
  // ConnectOutcome fetches the reason.
  FD_SET(AsSocket(socket), &failed);
  // The tick goes entirely into microseconds, 100 ms giving 100000, so it has to stay under a
  // second; WaitFor passes at most kTick.
  timeval timeout{0, tick_ms * 1000};
  // Winsock ignores the first argument. The count may be 2 when both sets report the socket, hence
  // the reduction to 1; 0 and -1 pass through.
  const int count = select(0, write ? nullptr : &ready,
                           write ? &ready : nullptr, &failed, &timeout);
  return count > 0 ? 1 : count;
}

ErrorCode LastError() { return WSAGetLastError(); }

// The texts of the C library on Linux, so that failures read alike.
std::string Reason(ErrorCode error) {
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

// Lets ConnectTcp word the system's time-out the same as its own deadline.
bool IsTimeOut(ErrorCode error) { return error == WSAETIMEDOUT; }

}  // namespace cirrun::http::sockets
