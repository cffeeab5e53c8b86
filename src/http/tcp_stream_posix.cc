// The socket calls of TcpStream over POSIX sockets.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "http/tcp_stream_calls.h"

namespace cirrun::http::sockets {

namespace {

const sockaddr* AsSockaddr(const Address& address) {
  return reinterpret_cast<const sockaddr*>(address.bytes.data());
}

int AsFd(intptr_t socket) { return static_cast<int>(socket); }

Progress Outcome(ssize_t count, size_t& done) {
  if (count >= 0) {
    done = static_cast<size_t>(count);
    return Progress::kDone;
  }
  return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::kWouldBlock
                                                 : Progress::kFailed;
}

}  // namespace

Error Start() { return {}; }

Result<std::vector<Address>> Resolve(const std::string& host,
                                     const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (status == EAI_SYSTEM) {
    return Error(Reason(errno));
  }
  if (status != 0) {
    return Error(gai_strerror(status));
  }
  auto name = [](const addrinfo& entry, std::span<char> text) {
    return getnameinfo(entry.ai_addr, entry.ai_addrlen, text.data(),
                       static_cast<socklen_t>(text.size()), nullptr, 0,
                       NI_NUMERICHOST) == 0;
  };
  return TakeAddresses(found, name, freeaddrinfo);
}

intptr_t Open(const Address& address) {
  const int fd =
      socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
             address.protocol);
  return fd < 0 ? kNoSocket : fd;
}

void Close(intptr_t socket) { close(AsFd(socket)); }

Progress StartConnect(intptr_t socket, const Address& address) {
  if (connect(AsFd(socket), AsSockaddr(address),
              static_cast<socklen_t>(address.size)) == 0) {
    return Progress::kDone;
  }
  return errno == EINPROGRESS ? Progress::kWouldBlock : Progress::kFailed;
}

ErrorCode ConnectOutcome(intptr_t socket) {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(AsFd(socket), SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
    return errno;
  }
  return error;
}

void SendAtOnce(intptr_t socket) {
  int on = 1;
  setsockopt(AsFd(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Progress Send(intptr_t socket, std::string_view data, size_t& done) {
  while (true) {
    const ssize_t sent =
        send(AsFd(socket), data.data(), data.size(), MSG_NOSIGNAL);
    if (sent >= 0 || errno != EINTR) {
      return Outcome(sent, done);
    }
  }
}

Progress Receive(intptr_t socket, std::span<char> buffer, size_t& done) {
  // Once the request is sent this client has nothing for an acknowledgement
  // to ride on, so a delayed one only stalls a server that writes its reply
  // in small pieces with Nagle's algorithm on (TLS session tickets, then
  // the head, then the body): each piece waits for our acknowledgement of
  // the last, which Linux delays by 40 ms. The kernel falls back to delaying
  // by itself, hence the request before every read.
  int on = 1;
  setsockopt(AsFd(socket), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  while (true) {
    const ssize_t got = recv(AsFd(socket), buffer.data(), buffer.size(), 0);
    if (got >= 0 || errno != EINTR) {
      return Outcome(got, done);
    }
  }
}

int WaitTick(intptr_t socket, bool write, int tick_ms) {
  pollfd entry{AsFd(socket), static_cast<short>(write ? POLLOUT : POLLIN), 0};
  const int ready = poll(&entry, 1, tick_ms);
  if (ready < 0 && errno == EINTR) {
    return 0;
  }
  return ready > 0 ? 1 : ready;
}

ErrorCode LastError() { return errno; }

std::string Reason(ErrorCode error) {
  if (error == ECONNRESET) {
    return "connection reset by peer";
  }
  return std::strerror(error);
}

bool IsTimeOut(ErrorCode error) { return error == ETIMEDOUT; }

}  // namespace cirrun::http::sockets
