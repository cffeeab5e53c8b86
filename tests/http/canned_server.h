// A one-connection HTTP server for transport tests: it reads one request and
// answers with bytes given by the test, which may break HTTP on purpose or
// trickle in for ever; over TLS when given a server context.
#pragma once

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "http/loopback_listener.h"

namespace cirrun::http::testing {

/// What a held connection sends after the reply: `piece` again every
/// `every`, until the client goes away.
struct Trickle {
  std::string piece;
  std::chrono::milliseconds every{0};
};

class CannedServer {
 public:
  enum class Ending { kClose, kReset, kHold };

  /// Listens on the loopback address of `family` (AF_INET or AF_INET6).
  /// After the request, sends `reply` and then ends as `ending` says:
  /// closes, resets the connection, or holds it open until destroyed,
  /// sending `trickle` meanwhile. With `tls` (which must outlive the
  /// server), all of it goes over TLS, and a close sends no TLS close.
  CannedServer(std::string reply, Ending ending = Ending::kClose,
               int family = AF_INET, Trickle trickle = {},
               SSL_CTX* tls = nullptr)
      : reply_(std::move(reply)),
        ending_(ending),
        family_(family),
        trickle_(std::move(trickle)),
        tls_(tls) {
    const LoopbackListener listener = ListenOnLoopback(1, family);
    listener_ = listener.fd;
    port_ = listener.port;
    if (listener_ < 0) {
      return;
    }
    thread_ = std::thread([this] {
      // SSL_write reaches the socket through write(), which raises SIGPIPE
      // when the client has given up on the reply, as it may.
      BlockSigpipeInThisThread();
      Serve();
    });
  }
  ~CannedServer() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    close(listener_);
  }
  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  int port() const { return port_; }
  /// Whether a TLS client went away before the handshake completed; only
  /// once Request() has returned.
  bool handshake_failed() const { return handshake_failed_; }

  std::string Url(const std::string& path = "/") const {
    std::string host = family_ == AF_INET6 ? "[::1]" : "127.0.0.1";
    return (tls_ != nullptr ? "https://" : "http://") + host + ":" +
           std::to_string(port_) + path;
  }
  /// The request received; waits for the answer to have been sent.
  std::string Request() {
    if (thread_.joinable()) {
      thread_.join();
    }
    return request_;
  }

 private:
  // Waits for `fd` in ticks, so that the destructor can end the wait.
  bool Wait(int fd) {
    while (!stop_) {
      if (ssl_ != nullptr && SSL_pending(ssl_) > 0) {
        return true;
      }
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 50) > 0) {
        return true;
      }
    }
    return false;
  }

  void Serve() {
    if (!Wait(listener_)) {
      return;
    }
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      return;
    }
    if (tls_ != nullptr) {
      ssl_ = SSL_new(tls_);
      SSL_set_fd(ssl_, fd);
      if (SSL_accept(ssl_) != 1) {
        handshake_failed_ = true;
        Finish(fd);
        return;
      }
    }
    ReadRequest(fd);
    SendAll(fd, reply_);
    if (ending_ == Ending::kReset) {
      linger hard{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else if (ending_ == Ending::kHold) {
      Hold(fd);
    }
    Finish(fd);
  }

  void Finish(int fd) {
    if (ssl_ != nullptr) {
      SSL_free(ssl_);
      ssl_ = nullptr;
    }
    close(fd);
  }

  ssize_t Receive(int fd, char* buffer, size_t size) {
    if (ssl_ != nullptr) {
      return SSL_read(ssl_, buffer, static_cast<int>(size));
    }
    return recv(fd, buffer, size, 0);
  }

  // False when the client gave up, as it may.
  bool SendAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const size_t left = bytes.size() - sent;
      ssize_t n =
          ssl_ != nullptr
              ? SSL_write(ssl_, bytes.data() + sent,
                          static_cast<int>(std::min<size_t>(left, 1 << 20)))
              : send(fd, bytes.data() + sent, left, MSG_NOSIGNAL);
      if (n <= 0) {
        return false;
      }
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  void Hold(int fd) {
    auto next = std::chrono::steady_clock::now() + trickle_.every;
    while (!stop_) {
      char byte;
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 10) > 0 && Receive(fd, &byte, 1) <= 0) {
        return;
      }
      if (!trickle_.piece.empty() && std::chrono::steady_clock::now() >= next) {
        if (!SendAll(fd, trickle_.piece)) {
          return;
        }
        next += trickle_.every;
      }
    }
  }

  // The head, then as many body bytes as Content-Length says.
  void ReadRequest(int fd) {
    size_t body_start = std::string::npos;
    size_t length = 0;
    char buffer[4096];
    while (body_start == std::string::npos ||
           request_.size() < body_start + length) {
      if (!Wait(fd)) {
        return;
      }
      ssize_t n = Receive(fd, buffer, sizeof buffer);
      if (n <= 0) {
        return;
      }
      request_.append(buffer, static_cast<size_t>(n));
      if (body_start == std::string::npos) {
        size_t end = request_.find("\r\n\r\n");
        if (end != std::string::npos) {
          body_start = end + 4;
          size_t at = request_.find("\r\nContent-Length: ");
          if (at != std::string::npos && at < end) {
            length = std::stoul(request_.substr(at + 18));
          }
        }
      }
    }
  }

  std::string reply_;
  Ending ending_;
  int family_;
  Trickle trickle_;
  SSL_CTX* tls_;
  SSL* ssl_ = nullptr;
  bool handshake_failed_ = false;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::string request_;
};

}  // namespace cirrun::http::testing
