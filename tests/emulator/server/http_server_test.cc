#include "emulator/server/http_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/datas/job_run.h"
#include "emulator/server/emulator_fixture.h"
#include "support/error_text.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kTestHeadDeadline{300};
// Longer than any wait a passing test makes; bounds a failing one.
constexpr milliseconds kReplyWait{3000};
constexpr size_t kMiB = size_t{1} << 20;

constexpr const char* kBodyLimitReply =
    R"({"Code":400,"Message":"request body exceeds 1048576 bytes","RequestId":""})";

/// A raw TCP client, so that a test sends exactly the bytes it means.
class RawConnection {
 public:
  explicit RawConnection(int port)
      : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket_, reinterpret_cast<sockaddr*>(&address),
                        sizeof(address)),
              0);
  }
  ~RawConnection() { ::close(socket_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  /// False once the server has stopped taking bytes.
  bool Send(const std::string& bytes) {
    return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  /// True when the server has written or closed within `wait`.
  bool Answered(milliseconds wait) {
    pollfd watched{.fd = socket_, .events = POLLIN, .revents = 0};
    return ::poll(&watched, 1, static_cast<int>(wait.count())) > 0;
  }

  /// Everything the server writes until it closes, or until nothing more
  /// comes within kReplyWait.
  std::string ReadToEnd() {
    std::string received;
    char buffer[4096];
    while (Answered(kReplyWait)) {
      const ssize_t n = ::recv(socket_, buffer, sizeof(buffer), 0);
      if (n <= 0) {
        break;
      }
      received.append(buffer, static_cast<size_t>(n));
    }
    return received;
  }

 private:
  int socket_;
};

std::string StatusLine(const std::string& reply) {
  return reply.substr(0, reply.find("\r\n"));
}

std::string Body(const std::string& reply) {
  const size_t end_of_head = reply.find("\r\n\r\n");
  return end_of_head == std::string::npos ? "" : reply.substr(end_of_head + 4);
}

std::string Chunk(size_t size) {
  return fmt::format("{:x}\r\n{}\r\n", size, std::string(size, '{'));
}

// A chunked body of `size` bytes in pieces of at most 64 KiB, without its
// closing chunk.
std::string Chunks(size_t size) {
  std::string chunks;
  for (size_t sent = 0; sent < size; sent += 65536) {
    chunks += Chunk(std::min<size_t>(65536, size - sent));
  }
  return chunks;
}

std::string ChunkedHead(const std::string& method) {
  return method +
         " / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         "Transfer-Encoding: chunked\r\n\r\n";
}

class HttpServerTest : public QuietEmulatorTest {
 protected:
  HttpServerTest() : emulator_(TestConfig(), clock_) {
    auto bound = server_.Bind(0);
    EXPECT_OK(bound);
    port_ = bound.ok() ? bound.value() : 0;
    serving_ = std::thread([this] { server_.Run(); });
  }
  ~HttpServerTest() override {
    server_.Stop();
    serving_.join();
  }

  // The reply to an unsigned GET: the emulator refuses it, which shows the
  // request reached it.
  std::string PlainRequest() {
    RawConnection connection(port_);
    connection.Send(
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return StatusLine(connection.ReadToEnd());
  }

  FakeClock clock_{TestEpoch()};
  Emulator emulator_;
  HttpServer server_{emulator_, nullptr, kTestHeadDeadline};
  int port_ = 0;
  std::thread serving_;
};

// A signed request as raw HTTP/1.1 bytes, closing its connection after the
// reply.
std::string RawSigned(const api::ReceivedRequest& request) {
  std::string bytes = request.method + " / HTTP/1.1\r\n";
  for (const auto& [name, value] : request.headers) {
    bytes += name + ": " + value + "\r\n";
  }
  return bytes +
         fmt::format("Content-Length: {}\r\nConnection: close\r\n\r\n",
                     request.body.size()) +
         request.body;
}

class HttpServerFaultTest : public QuietEmulatorTest {
 protected:
  HttpServerFaultTest() {
    auto bound = server_.Bind(0);
    EXPECT_OK(bound);
    port_ = bound.ok() ? bound.value() : 0;
    serving_ = std::thread([this] { server_.Run(); });
  }
  ~HttpServerFaultTest() override {
    server_.Stop();
    serving_.join();
  }

  std::string Exchange(const api::ReceivedRequest& request) {
    RawConnection connection(port_);
    EXPECT_TRUE(connection.Send(RawSigned(request)));
    return connection.ReadToEnd();
  }

  FakeClock clock_{TestEpoch()};
  Emulator emulator_{TestConfig(), clock_, std::nullopt,
                     FaultQueue({{"*", FaultKind::kReset, 1},
                                 {"*", FaultKind::kResetAfter, 1},
                                 {"*", FaultKind::kUnavailable, 1}})};
  HttpServer server_{emulator_, nullptr};
  int port_ = 0;
  std::thread serving_;
};

TEST_F(HttpServerFaultTest, ResetsCloseWithoutAByteAndOthersCarryTheirHeaders) {
  const auto get = SignedPost(
      "GetJobRun",
      datas::GetJobRunRequest{.Base = {kWorkspace}, .JobRunId = "jr-9"});
  EXPECT_EQ(Exchange(get), "") << "reset";
  EXPECT_EQ(Exchange(get), "") << "reset after the action";
  const std::string unavailable = Exchange(get);
  EXPECT_EQ(StatusLine(unavailable), "HTTP/1.1 503 Service Unavailable");
  EXPECT_NE(unavailable.find("\r\nRetry-After: 1\r\n"), std::string::npos)
      << unavailable;
  EXPECT_EQ(StatusLine(Exchange(get)), "HTTP/1.1 404 Not Found")
      << "the faults are used up";
}

TEST_F(HttpServerTest, SlowHeadIsDroppedAtItsDeadlineWhileOthersAreServed) {
  RawConnection slow(port_);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\nX-Slow: "));
  bool others_served = false;
  // Each byte comes well within the idle timeout, so only the head's
  // deadline can end the connection.
  while (!slow.Answered(milliseconds(50)) &&
         Clock::now() - start < kReplyWait) {
    slow.Send("a");
    if (!others_served) {
      EXPECT_EQ(PlainRequest(), "HTTP/1.1 403 Forbidden");
      others_served = true;
    }
  }
  const Clock::duration lasted = Clock::now() - start;
  EXPECT_EQ(slow.ReadToEnd(), "") << "dropped without an answer";
  EXPECT_GE(lasted, kTestHeadDeadline);
  EXPECT_LT(lasted, kTestHeadDeadline + milliseconds(1000));
  EXPECT_TRUE(others_served);
}

TEST_F(HttpServerTest, HeadsWithinTheDeadlineAreServedOnOneConnection) {
  RawConnection connection(port_);
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_TRUE(connection.Send(request.substr(0, 10)));
  std::this_thread::sleep_for(kTestHeadDeadline / 2);
  ASSERT_TRUE(connection.Send(request.substr(10)));
  // Two deadlines after the first byte: each request has its own.
  std::this_thread::sleep_for(kTestHeadDeadline * 2);
  ASSERT_TRUE(connection.Send(
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  const std::string replies = connection.ReadToEnd();
  EXPECT_EQ(StatusLine(replies), "HTTP/1.1 403 Forbidden");
  EXPECT_NE(replies.find("HTTP/1.1 403", 1), std::string::npos) << replies;
}

TEST_F(HttpServerTest, ChunkedBodiesCountAgainstTheBodyLimit) {
  struct Case {
    const char* name;
    std::string method;
    std::string body;  // what follows the head
    std::string want_status;
    std::string want_body;  // empty: not compared
  };
  const std::string served = "HTTP/1.1 403 Forbidden";
  const std::string refused = "HTTP/1.1 400 Bad Request";
  // The closing chunk of an over-limit body is never sent: the reply must
  // not wait for it.
  const std::vector<Case> cases = {
      {"just under", "POST", Chunks(kMiB - 1) + Chunk(0), served, ""},
      {"at the limit", "POST", Chunks(kMiB) + Chunk(0), served, ""},
      {"one over", "POST", Chunks(kMiB + 1), refused, kBodyLimitReply},
      {"one chunk announcing far more", "POST",
       "6400000\r\n" + std::string(kMiB + 1, '{'), refused, kBodyLimitReply},
      {"a method not served", "PUT", Chunks(kMiB + 1), refused,
       kBodyLimitReply},
      {"PRI, refused before its body", "PRI", Chunks(10), refused,
       R"({"Code":400,"Message":"cannot serve PRI /","RequestId":""})"},
      {"size not hex", "POST", "zz\r\nabc\r\n" + Chunk(0), refused,
       R"({"Code":400,"Message":"cannot serve POST /","RequestId":""})"},
      {"size beyond 64 bits", "POST", "fffffffffffffffffffff\r\nabc\r\n",
       refused,
       R"({"Code":400,"Message":"cannot serve POST /","RequestId":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port_);
    connection.Send(ChunkedHead(c.method) + c.body);
    const std::string reply = connection.ReadToEnd();
    EXPECT_EQ(StatusLine(reply), c.want_status);
    if (!c.want_body.empty()) {
      EXPECT_EQ(Body(reply), c.want_body);
    }
  }
}

TEST_F(HttpServerTest, DeclaredLengthOverTheLimitGetsTheSameRefusal) {
  RawConnection connection(port_);
  connection.Send(
      fmt::format("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                  "Content-Length: {}\r\n\r\n{}",
                  kMiB + 1, std::string(kMiB + 1, '{')));
  const std::string reply = connection.ReadToEnd();
  EXPECT_EQ(StatusLine(reply), "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(Body(reply), kBodyLimitReply);
}

}  // namespace
}  // namespace cirrun::emulator
