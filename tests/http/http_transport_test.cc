// The HTTP transports on the wire: canned replies, failures, stalls,
// cancelling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "http/canned_server.h"
#include "http/curl_transport.h"
#include "http/http_reply_parser.h"
#include "http/real_http_transport.h"
#include "http/socket_transport.h"
#include "http/test_certificates.h"
#include "http/transport_request.h"
#include "support/env_guard.h"
#include "support/error_text.h"

namespace cirrun::http {
namespace {

using cirrun::testing::EnvGuard;
using cirrun::testing::ErrorText;
using testing::CannedServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::Trickle;
using namespace std::chrono_literals;

// Without proxy variables, the transport the client builds uses its own
// socket client for http and for https (TLS on it); libcurl's is run
// through the same cases.
class TransportTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs once before the first test of the suite, so the certificates exist by the time each
  // fixture's members are initialised; `cert_file_` reads them there.
  static void SetUpTestSuite() {
    certificates_ = new testing::TestCertificates();
    server_tls_ = testing::NewServerContext(certificates_->good);
  }
  static void TearDownTestSuite() {
    // Freed after the last test, because a CannedServer needs its context for as long as it lives.
    SSL_CTX_free(server_tls_);
    delete certificates_;
  }

  bool curl() const { return std::string(GetParam()) == "curl"; }
  bool tls() const { return std::string(GetParam()) == "tls"; }
  std::string Scheme() const { return tls() ? "https://" : "http://"; }
  // Builds a new transport on each call, so no test inherits a connection or state from an earlier
  // one.
  std::unique_ptr<HttpTransport> Make(TransportLimits limits = {}) const {
    if (curl()) {
      return std::make_unique<CurlHttpTransport>("libcurl.so.4", limits);
    }
    // Serves both "socket" and "tls"; the scheme of the URL decides which of the two is exercised.
    return std::make_unique<RealHttpTransport>(limits);
  }
  std::unique_ptr<CannedServer> Serve(
      std::string reply,
      CannedServer::Ending ending = CannedServer::Ending::kClose,
      int family = AF_INET, Trickle trickle = {}) const {
    // A null context makes the server speak plain HTTP, so "socket" and "curl" get the same kind
    // of server.
    return std::make_unique<CannedServer>(std::move(reply), ending, family,
                                          std::move(trickle),
                                          tls() ? server_tls_ : nullptr);
  }
  // Short enough for a test; libcurl judges a stall about once a second,
  // so it gets longer ones.
  TransportLimits ShortLimits() const {
    // Both pairs are far above the 50 ms at which the tests trickle bytes, so a trickling server
    // does not count as idle.
    return curl() ? TransportLimits{1000ms, 2000ms}
                  : TransportLimits{300ms, 600ms};
  }

  static inline testing::TestCertificates* certificates_ = nullptr;
  static inline SSL_CTX* server_tls_ = nullptr;
  // The proxy variables are held unset while a fixture lives, since one of them would send the
  // requests through libcurl. libcurl reads http_proxy in lower case only, which is why it has no
  // upper-case guard here.
  EnvGuard http_proxy_{"http_proxy", std::nullopt};
  EnvGuard https_proxy_{"https_proxy", std::nullopt};
  EnvGuard https_proxy_upper_{"HTTPS_PROXY", std::nullopt};
  EnvGuard all_proxy_{"all_proxy", std::nullopt};
  EnvGuard all_proxy_upper_{"ALL_PROXY", std::nullopt};
  EnvGuard ca_bundle_{"CURL_CA_BUNDLE", std::nullopt};
  EnvGuard cert_dir_{"SSL_CERT_DIR", std::nullopt};
  // Makes the test authority the trusted one, so that the certificate of the TLS server can be
  // verified. The guards above keep other certificate settings of the environment out.
  EnvGuard cert_file_{"SSL_CERT_FILE", certificates_->authority()};
};

// Each TEST_P below runs three times, once per name; curl() and tls() compare against these
// strings.
INSTANTIATE_TEST_SUITE_P(All, TransportTest,
                         ::testing::Values("socket", "curl", "tls"));

TEST_P(TransportTest, SendsTheHeadersGivenWithHostAndLength) {
  auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  // The fragment must stay out of the request line, and the query must keep its order: the
  // expected target ends at a=1.
  std::string url = server->Url("/api/v1?b=2&a=1#frag");
  const size_t start = Scheme().size();
  // The host and port: the text between the scheme and the first slash after it. Searching from
  // `start` skips the slashes of the scheme itself.
  std::string authority = url.substr(start, url.find('/', start) - start);
  auto reply = Make()->Send(
      {"POST",
       url,
       {{"Host", authority}, {"X-Zvk-Region", ""}, {"Action", "StartJobRun"}},
       R"({"a":1})"},
      nullptr);
  ASSERT_OK(reply);
  // Request() joins the server's thread, so the text is complete and no longer being written when
  // it is read.
  std::string request = server->Request();
  EXPECT_THAT(request, StartsWith("POST /api/v1?b=2&a=1 HTTP/1.1\r\nHost: " +
                                  authority + "\r\n"));
  // An empty value is sent empty, not dropped.
  EXPECT_THAT(request,
              HasSubstr("\r\nX-Zvk-Region:\r\nAction: StartJobRun\r\n"));
  // The body {"a":1} is seven bytes long.
  EXPECT_THAT(request, HasSubstr("\r\nContent-Length: 7\r\n"));
  EXPECT_THAT(request, ::testing::EndsWith("\r\n\r\n{\"a\":1}"));
  // libcurl can add this header on its own and then wait for an interim reply; the server here
  // reads the whole body before it sends anything.
  EXPECT_THAT(request, ::testing::Not(HasSubstr("Expect:")));
}

TEST_P(TransportTest, GetWithoutHostGetsOneFromTheUrlAndNoLength) {
  auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  // The URL ends after the port, yet the request line must name "/" as its target.
  auto reply = Make()->Send({"GET", server->Url(""), {}, ""}, nullptr);
  ASSERT_OK(reply);
  std::string request = server->Request();
  EXPECT_THAT(request, StartsWith("GET / HTTP/1.1\r\nHost: 127.0.0.1:"));
  // A GET without a body must not announce one, not even with a length of 0.
  EXPECT_THAT(request, ::testing::Not(HasSubstr("Content-Length")));
}

struct WireCase {
  const char* name;
  std::string reply;
  // With kHold the connection stays open, so a client that waited for the close instead of
  // following the framing would run into its limits.
  CannedServer::Ending ending;
  long status;  // 0: the request fails
  std::string body;
  std::string socket_reason;  // what the socket client says on failure
  // Cut-off replies are kAfterSending, because the server may have acted on the request. A
  // malformed reply keeps the default kNone.
  SendFailure failure = SendFailure::kNone;
};

TEST_P(TransportTest, ReadsRepliesAsFramed) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
      "5;ext=1\r\nhello\r\n6;a=\"b\"\r\n world\r\n0\r\n\r\n";
  const WireCase cases[] = {
      {"chunked with extensions", chunked, CannedServer::Ending::kHold, 200,
       "hello world", ""},
      {"length, connection kept open",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope",
       CannedServer::Ending::kHold, 404, "nope", ""},
      {"length longer than the reply",
       "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
       CannedServer::Ending::kClose, 0, "",
       "connection closed before the reply ended", SendFailure::kAfterSending},
      {"close delimited", "HTTP/1.1 500 Oops\r\n\r\n{\"Code\":1}",
       CannedServer::Ending::kClose, 500, "{\"Code\":1}", ""},
      {"100 continue first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2"
       "\r\n\r\nok",
       CannedServer::Ending::kHold, 200, "ok", ""},
      {"reset mid-body",
       "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial",
       CannedServer::Ending::kReset, 0, "", "connection reset by peer",
       SendFailure::kAfterSending},
      {"not http", "220 smtp ready\r\n", CannedServer::Ending::kClose, 0, "",
       "malformed reply: bad status line"},
      {"nothing", "", CannedServer::Ending::kClose, 0, "",
       "empty reply from server", SendFailure::kAfterSending},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A server answers a single connection, so each case needs its own.
    auto server = Serve(c.reply, c.ending);
    auto reply = Make()->Send({"GET", server->Url(), {}, ""}, nullptr);
    if (c.status == 0) {
      std::string prefix = "Get \"" + server->Url() + "\": ";
      // libcurl words its reasons in its own way, so for it the text is compared with itself and
      // the prefix check below is what counts.
      EXPECT_EQ(ErrorText(reply),
                curl() ? ErrorText(reply) : prefix + c.socket_reason);
      EXPECT_THAT(ErrorText(reply), StartsWith(prefix));
      // The kind of failure must agree for all three transports, whatever the wording.
      EXPECT_EQ(reply.error().send_failure(), c.failure);
      continue;
    }
    ASSERT_OK(reply);
    EXPECT_EQ(reply.value().status, c.status);
    EXPECT_EQ(reply.value().body, c.body);
  }
}

TEST_P(TransportTest, ReportsTheFinalRepliesFirstRetryAfter) {
  struct Case {
    const char* name;
    // Whole header lines with their CR LF, placed into the final reply's head; may be empty.
    std::string head;
    std::string want;
  };
  const Case cases[] = {
      {"none", "", ""},
      {"trimmed, any case", "retry-after:  7 \r\n", "7"},
      {"first of two", "Retry-After: 5\r\nRetry-After: 9\r\n", "5"},
      {"as sent", "Retry-After: Fri, 01 Jan 2027 00:00:00 GMT\r\n",
       "Fri, 01 Jan 2027 00:00:00 GMT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An interim reply's header is not the final one's.
    auto server = Serve(
        "HTTP/1.1 100 Continue\r\nRetry-After: 30\r\n\r\n"
        "HTTP/1.1 503 Busy\r\n" +
        c.head + "Content-Length: 2\r\n\r\nno");
    auto reply = Make()->Send({"GET", server->Url(), {}, ""}, nullptr);
    ASSERT_OK(reply);
    EXPECT_EQ(reply.value().status, 503);
    // The interim reply always carries 30, so in the first case the result must be empty and not
    // 30.
    EXPECT_EQ(reply.value().retry_after, c.want);
  }
}

TEST_P(TransportTest, ReplyOf64MiBAndOneByteFails) {
  std::string body(kMaxReplyBody + 1, 'x');
  // With a length the excess is known from the head; without one it shows only as the body is
  // read.
  for (bool with_length : {true, false}) {
    SCOPED_TRACE(with_length ? "with length" : "until close");
    auto server = Serve(
        "HTTP/1.1 200 OK\r\n" +
        (with_length ? "Content-Length: " + std::to_string(body.size()) + "\r\n"
                     : std::string()) +
        "\r\n" + body);
    auto reply = Make()->Send({"GET", server->Url(), {}, ""}, nullptr);
    // This text is also expected of libcurl's transport, unlike most other failure reasons.
    EXPECT_EQ(ErrorText(reply),
              "Get \"" + server->Url() + "\": reply body larger than 64 MiB");
  }
}

TEST_P(TransportTest, ReachesIpv6AndIpv4Hosts) {
  // For IPv6 the server's URL holds the address in brackets, so this also covers reading such a
  // host.
  for (int family : {AF_INET6, AF_INET}) {
    SCOPED_TRACE(family == AF_INET6 ? "::1" : "127.0.0.1");
    auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                        CannedServer::Ending::kClose, family);
    auto reply = Make()->Send({"GET", server->Url(), {}, ""}, nullptr);
    ASSERT_OK(reply);
    EXPECT_EQ(reply.value().body, "ok");
  }
}

// A loopback port bound but not listening: connecting to it is refused, and
// no other program can take the port while this lives.
class RefusingPort {
 public:
  // The address is zeroed, so bind() is asked for port 0 and the kernel picks a free one.
  // getsockname() then writes the chosen port into the same struct.
  RefusingPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (fd_ < 0 || bind(fd_, raw, size) != 0 ||
        getsockname(fd_, raw, &size) != 0) {
      // A fatal assertion cannot be used in a constructor, so the failure is recorded and the port
      // stays 0.
      ADD_FAILURE() << "cannot bind on the loopback address";
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  // `scheme` includes the "://", as Scheme() returns it.
  std::string Url(const std::string& scheme) const {
    return scheme + "127.0.0.1:" + std::to_string(port_) + "/";
  }

 private:
  // Opened by the member initialiser, so the descriptor exists before the constructor's body binds
  // it.
  int fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port_ = 0;
};

TEST_P(TransportTest, StalledRepliesFailByTheirLimits) {
  const TransportLimits limits = ShortLimits();
  // The expected texts are built from the limits in use, because libcurl runs with longer ones.
  const std::string idle = IdleReason(limits.idle);
  const std::string head = HeadReason(limits.head);
  struct Case {
    const char* name;
    std::string reply;
    // Sent again and again after the reply, every 50 ms, when not empty.
    std::string trickle;
    std::string want;
    std::string curl_want;  // libcurl sees a head only in whole lines
  };
  // A silent server trips the idle limit. One that keeps sending without finishing the head is
  // never idle, so the head limit must end it. A slow single line is the exception for libcurl, to
  // which it looks like silence.
  const Case cases[] = {
      {"never answers", "", "", idle, idle},
      {"body stops", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "",
       idle, idle},
      {"head a byte at a time", "HTTP/1.1 200 OK\r\nX-Slow: ", "a", head, idle},
      {"endless headers", "HTTP/1.1 200 OK\r\n", "X-More: 1\r\n", head, head},
      {"flood of interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n", head,
       head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trickle trickle{c.trickle, c.trickle.empty() ? 0ms : 50ms};
    auto server = Serve(c.reply, CannedServer::Ending::kHold, AF_INET, trickle);
    auto reply = Make(limits)->Send({"GET", server->Url(), {}, ""}, nullptr);
    EXPECT_EQ(ErrorText(reply), "Get \"" + server->Url() +
                                    "\": " + (curl() ? c.curl_want : c.want));
    // The request had gone out in full before the stall, so the server may have acted on it.
    EXPECT_EQ(reply.error().send_failure(), SendFailure::kAfterSending);
  }
}

TEST_P(TransportTest, ReplyThatKeepsComingOutlastsTheHeadLimit) {
  const TransportLimits limits = ShortLimits();
  // Enough bytes to pass the head limit at one per 50 ms: with a limit of 600 ms, 600 / 50 + 10 =
  // 22 bytes, which take about 1100 ms. The head itself arrives at once, so the limit must stop
  // applying after it.
  const size_t length = static_cast<size_t>(limits.head / 50ms) + 10;
  auto server =
      Serve("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                "\r\n\r\n",
            CannedServer::Ending::kHold, AF_INET, {"x", 50ms});
  auto reply = Make(limits)->Send({"GET", server->Url(), {}, ""}, nullptr);
  ASSERT_OK(reply);
  EXPECT_EQ(reply.value().body, std::string(length, 'x'));
}

TEST_P(TransportTest, DrippedBodyFailsByItsPace) {
  // A byte every 50 ms never reaches the idle limit; a window as long as
  // the head limit must bring body_bytes.
  TransportLimits limits = ShortLimits();
  // A window of 600 ms brings about 12 bytes at this pace, fewer than the default `body_bytes`
  // asks for.
  limits.body_window = limits.head;
  // Far more than the drip can deliver in the test, so the body cannot complete before the pace is
  // judged.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  {
    auto server =
        Serve(head, CannedServer::Ending::kHold, AF_INET, {"x", 50ms});
    auto reply = Make(limits)->Send({"GET", server->Url(), {}, ""}, nullptr);
    EXPECT_EQ(ErrorText(reply),
              "Get \"" + server->Url() + "\": " +
                  SlowBodyReason(limits.body_bytes, limits.body_window));
    EXPECT_EQ(reply.error().send_failure(), SendFailure::kAfterSending);
  }
  // At that pace, a smaller bound is met window after window.
  limits.body_bytes = 4;
  // Three windows' worth of bytes, for example 3 * 600 / 50 = 36. Each window brings about 12
  // where 4 are asked for, so the transfer must survive several checks and still complete.
  const size_t length = static_cast<size_t>(3 * limits.body_window / 50ms);
  auto server =
      Serve("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                "\r\n\r\n",
            CannedServer::Ending::kHold, AF_INET, {"x", 50ms});
  auto reply = Make(limits)->Send({"GET", server->Url(), {}, ""}, nullptr);
  ASSERT_OK(reply);
  EXPECT_EQ(reply.value().body, std::string(length, 'x'));
}

bool HasIpv6Loopback() {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  // Opening an IPv6 socket can succeed on a machine without the ::1 address; binding to it shows
  // whether a server could listen there.
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address),
                                     sizeof address) == 0;
  if (fd >= 0) {
    close(fd);
  }
  return bound;
}

// The server listens on one loopback address only and the name does not say which, so the client
// has to try the other when the first refuses.
TEST_P(TransportTest, LocalhostNamesReachEitherLoopbackWithoutTheResolver) {
  for (int family : {AF_INET6, AF_INET}) {
    if (family == AF_INET6 && !HasIpv6Loopback()) {
      continue;  // nothing can listen on ::1 here
    }
    // The resolver knows no subdomain of localhost; the client must not ask.
    // libcurl has the rule too, but not for names written with the root's
    // dot.
    for (const std::string host :
         {"localhost", "LocalHost.", "api.localhost", "A.b.LOCALHOST."}) {
      if (curl() && host.ends_with('.')) {
        continue;
      }
      SCOPED_TRACE(host + (family == AF_INET6 ? " on ::1" : ""));
      auto server = Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                          CannedServer::Ending::kClose, family);
      // Built by hand, since the server's own Url() holds the numeric address and would not
      // exercise the names.
      const std::string url =
          Scheme() + host + ":" + std::to_string(server->port()) + "/";
      auto reply = Make()->Send({"GET", url, {}, ""}, nullptr);
      ASSERT_OK(reply);
      EXPECT_EQ(reply.value().body, "ok");
    }
  }
}

TEST_P(TransportTest, RefusedPortAndUnknownHostNameMethodAndUrl) {
  // Lives to the end of the test, so the port stays taken and goes on refusing.
  const RefusingPort refusing;
  const std::string refused = refusing.Url(Scheme());
  // The top-level domain .invalid is reserved and does not resolve.
  const std::string unknown = Scheme() + "no-such-host.invalid:8080/";
  for (const std::string& url : {refused, unknown}) {
    auto reply = Make()->Send({"POST", url, {}, "{}"}, nullptr);
    EXPECT_THAT(ErrorText(reply), StartsWith("Post \"" + url + "\": "));
    // No connection was made in either case, so the server cannot have seen the request.
    EXPECT_EQ(reply.error().send_failure(), SendFailure::kNotSent);
  }
  if (!curl()) {
    auto reply = Make()->Send({"POST", refused, {}, "{}"}, nullptr);
    // The five characters after the last colon are the port, without the slash behind it; by
    // default Linux hands out five-digit ports.
    EXPECT_EQ(ErrorText(reply), "Post \"" + refused +
                                    "\": failed to connect to 127.0.0.1 port " +
                                    refused.substr(refused.rfind(':') + 1, 5) +
                                    ": Connection refused");
    reply = Make()->Send({"POST", unknown, {}, "{}"}, nullptr);
    // Only the start is compared, as the rest is the resolver's own message.
    EXPECT_THAT(
        ErrorText(reply),
        StartsWith("Post \"" + unknown +
                   "\": could not resolve host no-such-host.invalid: "));
  }
}

// A line break inside a value would let it add a header of its own, here "X: 1".
TEST_P(TransportTest, HeaderThatWouldSplitIsRefusedUnsent) {
  const std::string url = Scheme() + "127.0.0.1:9/";
  auto reply =
      Make()->Send({"GET", url, {{"X-Zvk-Region", "r\r\nX: 1"}}, ""}, nullptr);
  EXPECT_EQ(ErrorText(reply), "Get \"" + url +
                                  "\": invalid header field value for "
                                  "\"X-Zvk-Region\"");
  // Not kNotSent, which the refused port gives: the request is turned down for its content before
  // any connection is tried.
  EXPECT_EQ(reply.error().send_failure(), SendFailure::kNone);
}

TEST_P(TransportTest, CancelAbandonsARequestThatGetsNoAnswer) {
  // The server reads the request and never answers; should the flag go
  // unheeded, the test fails on its time-out rather than here.
  auto server = Serve("", CannedServer::Ending::kHold);
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // Leaves time for the request to be sent, so that the cancel meets a client waiting for its
    // reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  auto reply = Make()->Send({"GET", server->Url(), {}, ""}, &cancel);
  // Joined before the checks, as the thread holds a reference to the local flag.
  canceller.join();
  EXPECT_EQ(ErrorText(reply),
            "Get \"" + server->Url() + "\": request cancelled");
  // A cancelled request is not reported as kAfterSending, although it had probably gone out.
  EXPECT_EQ(reply.error().send_failure(), SendFailure::kNone);
}

TEST(CurlTransportTest, MissingLibraryIsAClearErrorForEveryRequest) {
  // Constructing the transport with a library that cannot be loaded does not fail; the error comes
  // with each Send().
  CurlHttpTransport transport("libcurl-absent.so.4");
  // Both requests go through the same transport, so the second must give the full message again.
  for (const char* url : {"https://127.0.0.1:9/", "http://127.0.0.1:9/"}) {
    auto reply = transport.Send({"GET", url, {}, ""}, nullptr);
    EXPECT_THAT(ErrorText(reply),
                StartsWith(std::string("Get \"") + url +
                           "\": proxies need libcurl (libcurl-absent.so.4, "
                           "Debian package libcurl4), which cannot be "
                           "loaded: "));
  }
}

TEST(RealTransportTest, ProxyVariablesSendThroughLibcurl) {
  // A proxy that answers itself shows the request went to it.
  CannedServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy");
  // An exclusion list in the environment could make libcurl go past the proxy.
  EnvGuard no_proxy{"no_proxy", std::nullopt};
  EnvGuard no_proxy_upper{"NO_PROXY", std::nullopt};
  EnvGuard http_proxy{"http_proxy", proxy.Url()};
  RealHttpTransport transport;
  // The host cannot be resolved, so a request sent directly would fail instead of returning the
  // proxy's body.
  auto reply =
      transport.Send({"GET", "http://service.invalid/x", {}, ""}, nullptr);
  ASSERT_OK(reply);
  EXPECT_EQ(reply.value().body, "proxy");
  // A client gives a proxy the whole URL in the request line, where a server gets just the path.
  EXPECT_THAT(proxy.Request(),
              StartsWith("GET http://service.invalid/x HTTP/1.1\r\n"));
}

}  // namespace
}  // namespace cirrun::http
