// What the tests' small servers share: a listening socket on a free
// loopback port, and a server thread whose writes to a client that gave up
// fail instead of raising SIGPIPE.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cirrun::http {

/// A socket listening on the loopback address and its port; fd -1 (and a
/// test failure) when none could be made.
struct LoopbackListener {
  int fd = -1;
  int port = 0;
};

/// Listens on a free port of the loopback address of `family` (AF_INET or
/// AF_INET6).
inline LoopbackListener ListenOnLoopback(int backlog, int family = AF_INET) {
  LoopbackListener listener;
  listener.fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t size = 0;
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    size = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size = sizeof *v4;
  }
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if (listener.fd < 0 || bind(listener.fd, raw, size) != 0 ||
      listen(listener.fd, backlog) != 0 ||
      getsockname(listener.fd, raw, &size) != 0) {
    ADD_FAILURE() << "cannot listen on the loopback address";
    if (listener.fd >= 0) {
      close(listener.fd);
    }
    return {};
  }
  listener.port = ntohs(
      family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  return listener;
}

/// In the calling thread, a write to a client that has given up on its
/// reply fails with EPIPE rather than raise SIGPIPE; a client that let its
/// own writes raise it would still be caught.
inline void BlockSigpipeInThisThread() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace cirrun::http
