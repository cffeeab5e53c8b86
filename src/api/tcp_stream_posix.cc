// TCP connections over POSIX sockets.
#include <fcntl.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "api/tcp_stream.h"

namespace cirrun::api {

namespace {

// How often a wait looks at the cancel flag.
constexpr int kTickMs = 100;

// A null flag means that the caller can't cancel; a wait then ends only on readiness, an error or
// its limit.
bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

// Waits until `fd` is ready for `events`, for at most `limit_ms` (-1: no
// limit). 1 when ready, 0 on time-out, -1 on error (errno set).
int WaitFor(int fd, short events, int limit_ms,
            const std::atomic<bool>* cancel) {
  int waited = 0;
  while (true) {
    if (Cancelled(cancel)) {
      errno = ECANCELED;
      return -1;
    }
    // The last tick is cut to what is left of the limit: with 250 ms the polls last at most 100,
    // 100 and 50 ms, and the next round finds 0 left and reports the time-out. Without a limit
    // each poll still ends after 100 ms, so that the flag is looked at again.
    int tick = limit_ms < 0 ? kTickMs : std::min(kTickMs, limit_ms - waited);
    if (limit_ms >= 0 && tick <= 0) {
      return 0;
    }
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, tick);
    // Ready also covers POLLERR and POLLHUP, which poll reports unasked; the caller learns the
    // actual error from its next socket call.
    if (ready > 0) {
      return 1;
    }
    if (ready < 0 && errno != EINTR) {
      return -1;
    }
    waited += tick;
  }
}

std::string Reason(int error) {
  if (error == ECANCELED) {
    return std::string(kCancelled);
  }
  if (error == ECONNRESET) {
    return "connection reset by peer";
  }
  return std::strerror(error);
}

struct AddressListFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

std::string AddressText(const addrinfo& address) {
  char text[NI_MAXHOST] = {};
  if (getnameinfo(address.ai_addr, address.ai_addrlen, text, sizeof text,
                  nullptr, 0, NI_NUMERICHOST) != 0) {
    return "?";
  }
  return text;
}

// Connects one socket to `address`; the stream, or errno.
int ConnectOne(const addrinfo& address, int limit_ms,
               const std::atomic<bool>* cancel, TcpStream& out) {
  int fd = socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
                  address.ai_protocol);
  if (fd < 0) {
    return errno;
  }
  // From here the stream owns the descriptor, so each early return closes it. The errno returned
  // is copied before that close can change it.
  TcpStream stream(fd);
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      return errno;
    }
    int ready = WaitFor(fd, POLLOUT, limit_ms, cancel);
    if (ready <= 0) {
      return ready == 0 ? ETIMEDOUT : errno;
    }
    // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for a connection, else
    // the errno of the failed connect.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
      return errno;
    }
    if (error != 0) {
      return error;
    }
  }
  // A request goes out in one write; no need to wait for more.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  out = std::move(stream);
  return 0;
}

}  // namespace

TcpStream& TcpStream::operator=(TcpStream&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) {
      close(static_cast<int>(handle_));
    }
    handle_ = other.handle_;
    // The source gives up the handle; otherwise its destructor would close a socket that this
    // object now owns.
    other.handle_ = -1;
  }
  return *this;
}

TcpStream::~TcpStream() {
  if (handle_ >= 0) {
    close(static_cast<int>(handle_));
  }
}

Error TcpStream::WriteAll(std::string_view data,
                          const std::atomic<bool>* cancel) {
  int fd = static_cast<int>(handle_);
  while (!data.empty()) {
    ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      data.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return Error("send failed: " + Reason(errno));
    }
    // Without a limit WaitFor can't return 0, so a negative result is the one failure, be it
    // cancellation or a poll error.
    if (WaitFor(fd, POLLOUT, -1, cancel) < 0) {
      return Error(Reason(errno));
    }
  }
  return {};
}

Result<size_t> TcpStream::ReadSome(std::span<char> buffer,
                                   const std::atomic<bool>* cancel) {
  int fd = static_cast<int>(handle_);
  while (true) {
    ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    if (got >= 0) {
      // For a non-empty buffer, 0 means that the peer has closed its sending side: callers see the
      // end of the stream as a count of 0, not as an error.
      return static_cast<size_t>(got);
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return Error(Reason(errno));
    }
    if (WaitFor(fd, POLLIN, -1, cancel) < 0) {
      return Error(Reason(errno));
    }
  }
}

Result<TcpStream> ConnectTcp(const std::string& host, const std::string& port,
                             std::chrono::milliseconds per_address,
                             const std::atomic<bool>* cancel) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  // EAI_SYSTEM leaves the real reason in errno; the other codes have texts of their own from
  // gai_strerror.
  if (status == EAI_SYSTEM) {
    return Error(
        fmt::format("could not resolve host {}: {}", host, Reason(errno)));
  }
  if (status != 0) {
    return Error(fmt::format("could not resolve host {}: {}", host,
                             gai_strerror(status)));
  }
  std::unique_ptr<addrinfo, AddressListFree> addresses(found);
  std::string last_failure;
  for (const addrinfo* address = found; address != nullptr;
       address = address->ai_next) {
    TcpStream stream;
    // The limit starts afresh for each address: two that don't answer within 5000 ms take about 10
    // s together.
    int error = ConnectOne(*address, static_cast<int>(per_address.count()),
                           cancel, stream);
    if (error == 0) {
      return stream;
    }
    // Cancellation ends the whole attempt. Any other failure moves on to the next address, and
    // only the last one's reason is reported.
    if (error == ECANCELED) {
      return Error(std::string(kCancelled));
    }
    last_failure = fmt::format(
        "failed to connect to {} port {}: {}", AddressText(*address), port,
        error == ETIMEDOUT ? "timed out" : Reason(error));
  }
  return Error(last_failure);
}

}  // namespace cirrun::api
