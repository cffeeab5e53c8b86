// https over the client's own socket client: whom it trusts, what it
// refuses and why, and a handshake that never ends.
#include "http/tls_transport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "http/canned_server.h"
#include "http/loopback_listener.h"
#include "http/test_certificates.h"
#include "http/transport_request.h"
#include "support/env_guard.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::http {
namespace {

using cirrun::testing::EnvGuard;
using cirrun::testing::ErrorText;
using cirrun::testing::TempDir;
using testing::CannedServer;
using testing::ServerIdentity;
using ::testing::StartsWith;
using testing::TestCertificates;
using namespace std::chrono_literals;

// Each test sends a GET through TlsHttpTransport to a loopback address and checks either the body
// or the exact error text. Some addresses have no server behind them, because the error expected
// there concerns the trusted files or the library. The fixture makes the certificates once and
// clears three environment variables before each test; a test then sets the one it needs with a
// guard of its own. A server's SSL_CTX belongs to the test, which frees it after the server is
// gone.
const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

class TlsTransportTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one set of certificates. They
  // must leave it unchanged.
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite() { delete certificates_; }

  static inline TestCertificates* certificates_ = nullptr;
  // GoogleTest builds a new fixture for every test, so these three hold before each body starts.
  // They keep the variables of the machine that runs the tests from deciding whom the client
  // trusts. A guard inside a body is destroyed before these are.
  EnvGuard ca_bundle_{"CURL_CA_BUNDLE", std::nullopt};
  EnvGuard cert_file_{"SSL_CERT_FILE", std::nullopt};
  EnvGuard cert_dir_{"SSL_CERT_DIR", std::nullopt};
};

TEST_F(TlsTransportTest, VerifiesTheServerAndNamesWhyItRefuses) {
  const TestCertificates& c = *certificates_;
  struct Case {
    const char* name;
    // A reference into the suite's certificates, which outlive the table.
    const ServerIdentity& server;
    const char* variable;  // names the trusted authority
    std::string trusted;
    const char* host;
    std::string want;  // "<ok>", or the reason of the failure
    bool old_protocol = false;
  };
  const Case cases[] = {
      {"file", c.good, "SSL_CERT_FILE", c.authority(), "127.0.0.1", "<ok>"},
      {"curl's file", c.good, "CURL_CA_BUNDLE", c.authority(), "localhost",
       "<ok>"},
      {"hashed folder", c.good, "SSL_CERT_DIR", c.hashed_folder(), "localhost",
       "<ok>"},
      {"intermediate", c.through_intermediate, "SSL_CERT_FILE", c.authority(),
       "127.0.0.1", "<ok>"},
      {"root sent too", c.with_root, "SSL_CERT_DIR", c.hashed_folder(),
       "127.0.0.1", "<ok>"},
      {"self-signed", c.self_signed, "SSL_CERT_FILE", c.authority(),
       "127.0.0.1", "TLS certificate refused: self-signed certificate"},
      {"unknown root", c.unknown_root, "SSL_CERT_FILE", c.authority(),
       "127.0.0.1",
       "TLS certificate refused: unable to get local issuer certificate"},
      {"root missing", c.through_intermediate, "SSL_CERT_FILE",
       c.other_authority(), "127.0.0.1",
       "TLS certificate refused: unable to get local issuer certificate"},
      {"wrong host", c.wrong_host, "SSL_CERT_FILE", c.authority(), "localhost",
       "TLS certificate refused: hostname mismatch"},
      {"wrong address", c.wrong_address, "SSL_CERT_FILE", c.authority(),
       "127.0.0.1", "TLS certificate refused: IP address mismatch"},
      {"expired", c.expired, "SSL_CERT_FILE", c.authority(), "127.0.0.1",
       "TLS certificate refused: certificate has expired"},
      {"not yet valid", c.not_yet_valid, "SSL_CERT_FILE", c.authority(),
       "127.0.0.1", "TLS certificate refused: certificate is not yet valid"},
      {"TLS 1.1 only", c.good, "SSL_CERT_FILE", c.authority(), "127.0.0.1",
       "TLS handshake failed: tlsv1 alert protocol version", true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Lives for one round only, so a row that trusts through SSL_CERT_DIR does not also see the
    // SSL_CERT_FILE of the row before.
    EnvGuard trust{each.variable, each.trusted};
    SSL_CTX* context =
        testing::NewServerContext(each.server, each.old_protocol);
    // Held in an optional so that the server can be destroyed at a chosen point of the round,
    // before the context it was given.
    std::optional<CannedServer> server;
    server.emplace(kOk, CannedServer::Ending::kClose, AF_INET,
                   testing::Trickle{}, context);
    // The host is written as the row gives it, since the certificate is checked against the name
    // in the URL and not just against the address reached.
    const std::string url = std::string("https://") + each.host + ":" +
                            std::to_string(server->port()) + "/";
    auto reply = TlsHttpTransport().Send({"GET", url, {}, ""}, nullptr);
    if (each.want == "<ok>") {
      ASSERT_OK(reply);
      EXPECT_EQ(reply.value().body, "ok");
    } else {
      EXPECT_EQ(ErrorText(reply), "Get \"" + url + "\": " + each.want);
      // A refusal is a verdict: trying again would only repeat it.
      EXPECT_EQ(reply.error().send_failure(), SendFailure::kNone);
      server->Request();
      // Looks at the refusal from the server's side too: the handshake itself must have failed,
      // not merely the reading of a reply after it.
      EXPECT_TRUE(server->handshake_failed());
    }
    // The order matters: the server was given the context, so it has to end before the context is
    // freed.
    server.reset();
    SSL_CTX_free(context);
  }
}

TEST_F(TlsTransportTest, UnreadableTrustFileIsAClearError) {
  EnvGuard trust{"SSL_CERT_FILE", "/nonexistent/authorities.pem"};
  // The test starts no server on port 9. The expected text therefore shows that the unreadable
  // file is what gets reported, not a failure to connect.
  auto reply =
      TlsHttpTransport().Send({"GET", "https://127.0.0.1:9/", {}, ""}, nullptr);
  EXPECT_THAT(
      ErrorText(reply),
      StartsWith("Get \"https://127.0.0.1:9/\": cannot read trusted "
                 "certificates from \"/nonexistent/authorities.pem\": "));
}

TEST_F(TlsTransportTest, MissingLibraryNamesThePackage) {
  TlsHttpTransport transport("libssl-absent.so.3");
  // The same transport is asked twice: a failed load must give the full explanation again on the
  // second request, not some other error or a crash.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto reply =
        transport.Send({"GET", "https://127.0.0.1:9/", {}, ""}, nullptr);
    EXPECT_THAT(ErrorText(reply),
                StartsWith("Get \"https://127.0.0.1:9/\": https needs libssl "
                           "(libssl-absent.so.3, Debian package libssl3), "
                           "which cannot be loaded: "));
  }
}

// A server that accepts and never answers the client's hello.
TEST_F(TlsTransportTest, StalledHandshakeEndsByIdleLimitOrAtOnceWhenCancelled) {
  EnvGuard trust{"SSL_CERT_FILE", certificates_->authority()};
  {
    CannedServer silent("", CannedServer::Ending::kHold);
    const std::string url =
        "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
    // The first limit is the idle one, as the reason expected below shows; it is short so that the
    // test ends quickly.
    TlsHttpTransport transport("libssl.so.3", {300ms, 600ms});
    auto reply = transport.Send({"GET", url, {}, ""}, nullptr);
    EXPECT_EQ(ErrorText(reply), "Get \"" + url + "\": " + IdleReason(300ms));
    // The handshake never finished, so no byte of the request went out, and the failure is marked
    // kNotSent. The cancelled request below is marked kNone instead.
    EXPECT_EQ(reply.error().send_failure(), SendFailure::kNotSent);
  }
  CannedServer silent("", CannedServer::Ending::kHold);
  const std::string url =
      "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
  // Atomic because the canceller thread writes it while Send reads it. It is declared before the
  // thread, and the thread is joined before it goes out of scope.
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // Leaves Send time to get into the handshake, so that the flag interrupts a wait rather than
    // being found set at the start.
    std::this_thread::sleep_for(200ms);
    cancel = true;
  });
  // Should the flag go unheeded, the idle limit of a minute fails the test
  // on its time-out rather than here.
  auto reply = TlsHttpTransport().Send({"GET", url, {}, ""}, &cancel);
  canceller.join();
  EXPECT_EQ(ErrorText(reply), "Get \"" + url + "\": request cancelled");
  EXPECT_EQ(reply.error().send_failure(), SendFailure::kNone);
}

// A FIFO blocks whoever opens it until a writer comes: as the file of
// authorities it fails at once, at a hashed name of the folder it is
// skipped.
TEST_F(TlsTransportTest, FifoAmongTheAuthoritiesIsNeverWaitedOn) {
  TempDir user;
  ASSERT_EQ(mkfifo(user.File("fifo.pem").c_str(), 0600), 0);
  {
    // The guard ends with this block. Otherwise SSL_CERT_FILE would still name the FIFO, and the
    // folder test below would fail on it.
    EnvGuard trust{"SSL_CERT_FILE", user.File("fifo.pem")};
    auto reply = TlsHttpTransport().Send(
        {"GET", "https://127.0.0.1:9/", {}, ""}, nullptr);
    EXPECT_EQ(ErrorText(reply),
              "Get \"https://127.0.0.1:9/\": cannot read trusted certificates "
              "from \"" +
                  user.File("fifo.pem") + "\": not a regular file");
  }
  // Works on a copy, so that the FIFO added next does not end up in the folder that the other
  // tests share.
  std::filesystem::copy(certificates_->hashed_folder(), user.File("certs"));
  // The name has the form of a hashed link, eight hexadecimal digits and a number, so it counts as
  // a candidate. Under a name like fifo.pem it could be passed over for its name alone.
  ASSERT_EQ(mkfifo(user.File("certs/00000000.0").c_str(), 0600), 0);
  EnvGuard trust{"SSL_CERT_DIR", user.File("certs")};
  SSL_CTX* context = testing::NewServerContext(certificates_->good, false);
  {
    CannedServer server(kOk, CannedServer::Ending::kClose, AF_INET,
                        testing::Trickle{}, context);
    auto reply = TlsHttpTransport().Send(
        {"GET",
         "https://localhost:" + std::to_string(server.port()) + "/",
         {},
         ""},
        nullptr);
    ASSERT_OK(reply);
    EXPECT_EQ(reply.value().body, "ok");
  }
  SSL_CTX_free(context);
}

// Answers the client's hello with the start of a long handshake record and
// then one byte of it every 50 ms: no wait reaches the idle limit.
class DrippingHandshakeServer {
 public:
  DrippingHandshakeServer() {
    const LoopbackListener listener = ListenOnLoopback(1);
    listener_ = listener.fd;
    port_ = listener.port;
    if (listener_ < 0) {
      return;
    }
    thread_ = std::thread([this] {
      pollfd entry{listener_, POLLIN, 0};
      // Waits in steps of 10 ms, so that a set stop_ is noticed even if no client ever connects. A
      // time-out returns 0 and goes round again; a connection or an error leaves the loop.
      while (!stop_ && poll(&entry, 1, 10) == 0) {
      }
      const int fd =
          stop_ ? -1 : accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        return;
      }
      // A handshake record of 16 KiB: TLS waits for all of it.
      bool sending = send(fd, "\x16\x03\x03\x40\x00", 5, MSG_NOSIGNAL) == 5;
      // At one byte per 50 ms the 16384 bytes would take over 13 minutes, so the record is never
      // complete within a test. The loop ends when the client hangs up or the destructor sets
      // stop_.
      while (sending && !stop_) {
        std::this_thread::sleep_for(50ms);
        // Once the client has given up, MSG_NOSIGNAL turns the failed send into a return value;
        // without it SIGPIPE could end the whole test program.
        sending = send(fd, "x", 1, MSG_NOSIGNAL) == 1;
      }
      close(fd);
    });
  }
  ~DrippingHandshakeServer() {
    // The flag comes first, then the join, then the close: the thread polls listener_ until it
    // ends, so the descriptor must stay open that long. If listening failed, no thread was started
    // and there is nothing to join.
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    close(listener_);
  }
  // The thread works through this object's address, and the object owns a descriptor, so a copy
  // would be wrong on both counts.
  DrippingHandshakeServer(const DrippingHandshakeServer&) = delete;
  DrippingHandshakeServer& operator=(const DrippingHandshakeServer&) = delete;

  std::string Url() const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/";
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(TlsTransportTest, DrippedHandshakeFailsByItsOwnLimit) {
  EnvGuard trust{"SSL_CERT_FILE", certificates_->authority()};
  DrippingHandshakeServer server;
  TransportLimits limits{300ms, 600ms};
  // Each wait ends after about 50 ms, well under the idle limit of 300 ms, so the failure has to
  // come from this limit, after some 14 bytes.
  limits.handshake = 700ms;
  const auto start = std::chrono::steady_clock::now();
  auto reply = TlsHttpTransport("libssl.so.3", limits)
                   .Send({"GET", server.Url(), {}, ""}, nullptr);
  EXPECT_EQ(ErrorText(reply),
            "Get \"" + server.Url() + "\": " + HandshakeReason(700ms));
  EXPECT_EQ(reply.error().send_failure(), SendFailure::kNotSent);
  // A generous bound for slow machines that still tells a limit of 700 ms from a handshake left to
  // drip on.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
}  // namespace cirrun::http
