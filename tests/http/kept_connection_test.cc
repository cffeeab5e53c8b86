// Kept connections: which replies keep one for the socket client, what a
// request does when the server has closed it meanwhile, and libcurl's.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "http/curl_transport.h"
#include "http/loopback_listener.h"
#include "http/socket_transport.h"
#include "http/test_certificates.h"
#include "http/tls_transport.h"
#include "support/env_guard.h"
#include "support/error_text.h"

namespace cirrun::http {
namespace {

using cirrun::testing::ErrorText;
using namespace std::chrono_literals;

constexpr std::string_view kKeptReply =
    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// One answer of the server: the reply's bytes, then whether it closes the
// connection, and bytes it sends unasked a moment after the reply.
struct Answer {
  std::string reply;
  bool close_after = false;
  std::string stray = {};
};

// Serves connections one after another on 127.0.0.1, answering each
// request (a head without a body) with the next answer given; once the
// answers run out it closes what it holds. Over TLS with `tls`, which
// must outlive it.
class KeepAliveServer {
 public:
  explicit KeepAliveServer(std::vector<Answer> answers, SSL_CTX* tls = nullptr)
      : answers_(std::move(answers)), tls_(tls) {
    const LoopbackListener listener = ListenOnLoopback(4);
    listener_ = listener.fd;
    port_ = listener.port;
    if (listener_ < 0) {
      return;
    }
    thread_ = std::thread([this] {
      BlockSigpipeInThisThread();
      Serve();
    });
  }
  ~KeepAliveServer() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    close(listener_);
  }
  KeepAliveServer(const KeepAliveServer&) = delete;
  KeepAliveServer& operator=(const KeepAliveServer&) = delete;

  std::string Url() const {
    return (tls_ != nullptr ? "https" : "http") + std::string("://127.0.0.1:") +
           std::to_string(port_) + "/p";
  }
  int connections() const { return connections_; }
  /// Waits, bounded, until the server has closed `count` connections.
  bool WaitForClosed(int count) const { return WaitFor(closed_, count); }
  /// Waits, bounded, until the server has sent `count` stray answers.
  bool WaitForStrays(int count) const { return WaitFor(strays_, count); }

 private:
  static bool WaitFor(const std::atomic<int>& counter, int count) {
    for (int tick = 0; tick < 200 && counter < count; ++tick) {
      std::this_thread::sleep_for(10ms);
    }
    return counter >= count;
  }

  void Send(int fd, std::string_view bytes) const {
    if (ssl_ != nullptr) {
      SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
    } else {
      (void)!write(fd, bytes.data(), bytes.size());
    }
  }

  bool Wait(int fd) const {
    while (!stop_) {
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 20) > 0) {
        return true;
      }
    }
    return false;
  }

  // Reads up to the end of a head; false when the client went away or, not
  // having begun one, connected anew instead.
  bool ReadHead(int fd) const {
    std::string head;
    char c = 0;
    while (!head.ends_with("\r\n\r\n")) {
      pollfd entries[] = {{fd, POLLIN, 0}, {listener_, POLLIN, 0}};
      if (stop_) {
        return false;
      }
      const bool pending = ssl_ != nullptr && SSL_pending(ssl_) > 0;
      if (!pending && poll(entries, 2, 20) <= 0) {
        continue;
      }
      if (pending || entries[0].revents != 0) {
        const long got =
            ssl_ != nullptr ? SSL_read(ssl_, &c, 1) : read(fd, &c, 1);
        if (got != 1) {
          return false;
        }
        head += c;
      } else if (head.empty()) {
        return false;
      }
    }
    return true;
  }

  void Serve() {
    size_t next = 0;
    while (next < answers_.size() && Wait(listener_)) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        return;
      }
      ++connections_;
      if (tls_ != nullptr) {
        ssl_ = SSL_new(tls_);
        SSL_set_fd(ssl_, fd);
      }
      const bool secured = ssl_ == nullptr || SSL_accept(ssl_) == 1;
      while (secured && next < answers_.size() && ReadHead(fd)) {
        const Answer& answer = answers_[next++];
        Send(fd, answer.reply);
        if (!answer.stray.empty()) {
          // After the client has had time to read the reply whole.
          std::this_thread::sleep_for(20ms);
          Send(fd, answer.stray);
          ++strays_;
        }
        if (answer.close_after) {
          break;
        }
      }
      SSL_free(ssl_);
      ssl_ = nullptr;
      close(fd);
      ++closed_;
    }
  }

  std::vector<Answer> answers_;
  SSL_CTX* tls_;
  SSL* ssl_ = nullptr;  // of the connection served, over TLS
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<int> closed_{0};
  std::atomic<int> strays_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

HttpRequest Request(std::string method, const KeepAliveServer& server,
                    bool may_resend) {
  HttpRequest request{std::move(method), server.Url(), {}, ""};
  request.may_resend_on_stale = may_resend;
  return request;
}

TEST(SocketTransportTest, ReadsToOneServerShareAConnection) {
  KeepAliveServer server({{std::string(kKeptReply)},
                          {std::string(kKeptReply)},
                          {std::string(kKeptReply)}});
  SocketHttpTransport transport;
  for (const char* method : {"GET", "POST", "GET"}) {
    auto reply = transport.Send(Request(method, server, true), nullptr);
    ASSERT_TRUE(reply.ok()) << reply.error().message();
    EXPECT_EQ(reply.value().body, "ok");
  }
  EXPECT_EQ(server.connections(), 1);
}

TEST(SocketTransportTest, RepliesThatEndTheConnectionLeaveNoneToReuse) {
  struct Case {
    const char* name;
    std::string reply;
    bool close_after = false;
  };
  const std::vector<Case> cases = {
      {"close",
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0"
       "\r\n\r\n"},
      {"close among tokens",
       "HTTP/1.1 200 OK\r\nConnection: Upgrade, CLOSE\r\n"
       "Content-Length: 0\r\n\r\n"},
      {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
      {"framed by the close", "HTTP/1.1 200 OK\r\n\r\nall", true},
      {"bytes after the reply",
       "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\n"},
  };
  for (const auto& [name, reply, close_after] : cases) {
    SCOPED_TRACE(name);
    // The server keeps the connection unless its reply needs the close, so
    // a client that reused it would be answered on it.
    KeepAliveServer server({{reply, close_after}, {std::string(kKeptReply)}});
    SocketHttpTransport transport;
    ASSERT_TRUE(transport.Send(Request("GET", server, false), nullptr).ok());
    auto second = transport.Send(Request("GET", server, false), nullptr);
    ASSERT_TRUE(second.ok()) << second.error().message();
    EXPECT_EQ(second.value().body, "ok");
    EXPECT_EQ(server.connections(), 2);
  }
}

TEST(SocketTransportTest, AReadGoesAgainWhenTheKeptConnectionClosed) {
  // The first reply keeps the connection, then the server closes it.
  KeepAliveServer server(
      {{std::string(kKeptReply), true}, {std::string(kKeptReply)}});
  SocketHttpTransport transport;
  ASSERT_TRUE(transport.Send(Request("GET", server, false), nullptr).ok());
  ASSERT_TRUE(server.WaitForClosed(1));
  auto reply = transport.Send(Request("POST", server, true), nullptr);
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  EXPECT_EQ(reply.value().body, "ok");
  EXPECT_EQ(server.connections(), 2);
}

TEST(SocketTransportTest, AWriteNeverGoesOnAKeptConnection) {
  // The server would answer the write on the kept connection: a client that
  // sent it there would use one connection.
  KeepAliveServer server(
      {{std::string(kKeptReply)}, {std::string(kKeptReply)}});
  SocketHttpTransport transport;
  ASSERT_TRUE(transport.Send(Request("GET", server, true), nullptr).ok());
  auto reply = transport.Send(Request("POST", server, false), nullptr);
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  EXPECT_EQ(reply.value().body, "ok");
  EXPECT_EQ(server.connections(), 2);
}

// A server context whose certificate the client trusts through
// SSL_CERT_FILE alone, for as long as it lives.
struct TrustedServerContext {
  TrustedServerContext() = default;
  TrustedServerContext(const TrustedServerContext&) = delete;
  TrustedServerContext& operator=(const TrustedServerContext&) = delete;
  ~TrustedServerContext() { SSL_CTX_free(context); }

  const testing::TestCertificates certificates;
  cirrun::testing::EnvGuard bundle{"CURL_CA_BUNDLE", std::nullopt};
  cirrun::testing::EnvGuard folder{"SSL_CERT_DIR", std::nullopt};
  cirrun::testing::EnvGuard trust{"SSL_CERT_FILE", certificates.authority()};
  SSL_CTX* const context = testing::NewServerContext(certificates.good);
};

// What a server sends on a kept connection between two requests answers
// neither of them: the next request goes on a new connection, over a plain
// socket and over TLS.
TEST(KeptConnectionTest, BytesThatCameUnaskedRetireTheConnection) {
  const TrustedServerContext trusted;
  SSL_CTX* const context = trusted.context;
  const std::string stray = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray";
  for (SSL_CTX* tls : {static_cast<SSL_CTX*>(nullptr), context}) {
    SCOPED_TRACE(tls != nullptr ? "TLS" : "plain");
    KeepAliveServer server(
        {{std::string(kKeptReply), false, stray}, {std::string(kKeptReply)}},
        tls);
    SocketHttpTransport plain;
    TlsHttpTransport secured;
    HttpTransport& transport =
        tls != nullptr ? static_cast<HttpTransport&>(secured) : plain;
    ASSERT_TRUE(transport.Send(Request("GET", server, true), nullptr).ok());
    ASSERT_TRUE(server.WaitForStrays(1));
    // Until the stray bytes have come through the socket.
    std::this_thread::sleep_for(20ms);
    auto reply = transport.Send(Request("GET", server, true), nullptr);
    ASSERT_TRUE(reply.ok()) << reply.error().message();
    EXPECT_EQ(reply.value().body, "ok");
    EXPECT_EQ(server.connections(), 2);
  }
}

TEST(TlsKeptConnectionTest, RequestsShareATlsConnectionAndReadsGoAgain) {
  const TrustedServerContext trusted;
  SSL_CTX* const context = trusted.context;
  {
    // Two replies on the first connection, which the server then closes.
    KeepAliveServer server({{std::string(kKeptReply)},
                            {std::string(kKeptReply), true},
                            {std::string(kKeptReply)}},
                           context);
    TlsHttpTransport transport;
    for (const char* method : {"GET", "POST"}) {
      auto reply = transport.Send(Request(method, server, true), nullptr);
      ASSERT_TRUE(reply.ok()) << reply.error().message();
    }
    EXPECT_EQ(server.connections(), 1);
    ASSERT_TRUE(server.WaitForClosed(1));
    auto reply = transport.Send(Request("GET", server, true), nullptr);
    ASSERT_TRUE(reply.ok()) << reply.error().message();
    EXPECT_EQ(reply.value().body, "ok");
    EXPECT_EQ(server.connections(), 2);
  }
}

TEST(CurlKeptConnectionTest, ReadsShareAConnectionAndWritesGetTheirOwn) {
  KeepAliveServer server({{std::string(kKeptReply)},
                          {std::string(kKeptReply)},
                          {std::string(kKeptReply)}});
  CurlHttpTransport transport;
  for (const bool read : {true, true, false}) {
    auto reply =
        transport.Send(Request(read ? "GET" : "POST", server, read), nullptr);
    ASSERT_TRUE(reply.ok()) << reply.error().message();
    EXPECT_EQ(reply.value().body, "ok");
  }
  EXPECT_EQ(server.connections(), 2);
}

}  // namespace
}  // namespace cirrun::http
