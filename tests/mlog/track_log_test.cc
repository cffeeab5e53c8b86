/*
 * Checks the datagrams that the log sends for error entries, using a real UDP socket on the
 * loopback address as the collector. The fixture gives the receiver's port to Init, the test logs,
 * and Receive then takes the waiting datagrams one at a time in the order they were sent. A
 * datagram is a header naming the sender, the entry without its time stamp, and a closing zero
 * byte. The file is read as well where both outputs must agree or where nobody listens.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "mlog/log.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace mlog {
namespace {

using cirrun::testing::ReadFile;
using cirrun::testing::TempDir;

// A collector bound to a free port of 127.0.0.1; reads wait five seconds at
// most.
class UdpReceiver {
 public:
  // Binding with port 0 lets the system pick a free port, which getsockname then reads back for
  // port().
  UdpReceiver() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    const timeval timeout{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }
  ~UdpReceiver() { Close(); }
  UdpReceiver(const UdpReceiver&) = delete;
  UdpReceiver& operator=(const UdpReceiver&) = delete;

  uint16_t port() const { return port_; }
  // Can be called early by a test and again by the destructor; port_ keeps its value afterwards.
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  // Takes one datagram per call. A timeout or a closed socket gives nullopt, while an empty
  // datagram would give an empty string.
  std::optional<std::string> Receive() {
    // Larger than any UDP payload, so no datagram is cut.
    char buffer[65536];
    const ssize_t size = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (size < 0) {
      return std::nullopt;
    }
    return std::string(buffer, static_cast<size_t>(size));
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

class TrackLogTest : public testing::Test {
 protected:
  // Leaves DisableUdpLog at its default, on which the tests rely for datagrams to be sent.
  Params TrackParams() const {
    Params params;
    params.Path = dir_.File("log.log");
    params.MaxSize = 1;
    params.DisableStdOut = true;
    params.TrackLogPort = receiver_.port();
    params.WorkIpString = "10.1.2.3";
    params.ProcessId = 4242;
    params.ProcessName = "spark-submit";
    return params;
  }
  void TearDown() override {
    Init(Params{.DisableStdOut = true, .DisableUdpLog = true});
  }

  TempDir dir_;
  UdpReceiver receiver_;
};

// Repeats the address, process name and process id set in TrackParams, so the two must change
// together.
constexpr std::string_view kHeader = "[E 10.1.2.3:spark-submit:4242]: ";

// Stops after the namespace; the caller appends the test's class and function.
std::string LineText(int line) {
  return "track_log_test.cc:" + std::to_string(line) + " (mlog::{anonymous}::";
}

TEST_F(TrackLogTest, ErrorEntriesArriveAsDatagramsWithPercentUnchanged) {
  Init(TrackParams());
  Infof("not sent");
  Debugf("not sent");
  const int errorf_line = __LINE__ + 1;
  // Only the braces are placeholders: "jobs" fills them, and the percent signs must arrive as
  // written.
  Errorf("100% of {} %s %d %v", "jobs");
  const int error_line = __LINE__ + 1;
  Errorf("{}{}", "Failed to load connection", cirrun::Error("50%d"));

  // The first datagram is already the error's, which shows that the info and debug entries were
  // not sent. The zero byte is added as a char because inside a literal it would end the text.
  EXPECT_EQ(receiver_.Receive(),
            std::string(kHeader) + "[E] " + LineText(errorf_line) +
                "TrackLogTest_ErrorEntriesArriveAsDatagramsWithPercentUnchanged"
                "_Test::TestBody): 100% of jobs %s %d %v" +
                '\0');
  EXPECT_EQ(receiver_.Receive(),
            std::string(kHeader) + "[E] " + LineText(error_line) +
                "TrackLogTest_ErrorEntriesArriveAsDatagramsWithPercentUnchanged"
                "_Test::TestBody): Failed to load connection50%d" +
                '\0');
}

TEST_F(TrackLogTest, DatagramCarriesTheEntryAsTheFileHasIt) {
  Init(TrackParams());
  Errorf("{}", "line\nbreak\x1b");
  const std::optional<std::string> datagram = receiver_.Receive();
  ASSERT_TRUE(datagram.has_value());
  EXPECT_TRUE(
      datagram->ends_with("): line\\nbreak\\x1b" + std::string(1, '\0')))
      << *datagram;
  // The file closes the same escaped text with a line break where the datagram has its zero byte.
  EXPECT_NE(ReadFile(TrackParams().Path).find("): line\\nbreak\\x1b\n"),
            std::string::npos);
}

TEST_F(TrackLogTest, NothingIsSentWhenUdpLogIsDisabledOrErrorsAreFiltered) {
  Params params = TrackParams();
  params.DisableUdpLog = true;
  Init(params);
  Errorf("not sent");
  params.DisableUdpLog = false;
  // Datagrams are enabled again here, so only the threshold can hold back the second entry. The
  // direct TrackLog call below still gets through at this level.
  params.Level = 6;
  Init(params);
  Errorf("not sent");
  // The direct call is the first datagram to arrive.
  EXPECT_OK(TrackLog("E", "direct"));
  EXPECT_EQ(receiver_.Receive(), std::string(kHeader) + "direct" + '\0');
}

TEST_F(TrackLogTest, EmptyIdentityGivesBareHeader) {
  // With no address or name, only the two colons and a process id of 0 remain: "::0".
  Init(Params{.DisableStdOut = true, .TrackLogPort = receiver_.port()});
  EXPECT_OK(TrackLog("E", "text %s"));
  EXPECT_EQ(receiver_.Receive(), std::string("[E ::0]: text %s") + '\0');
}

TEST_F(TrackLogTest, EntriesReachTheFileWhenNothingListens) {
  const Params params = TrackParams();
  receiver_.Close();  // the port is free again: nobody listens
  Init(params);
  // On a connected UDP socket a refusal may be reported only at a later send, so one entry would
  // not be enough to meet it.
  for (int i = 0; i < 3; ++i) {
    Errorf("unheard {}", i);
  }
  const std::string log = ReadFile(params.Path);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(log.find("): unheard " + std::to_string(i) + "\n"),
              std::string::npos)
        << log;
  }
}

TEST_F(TrackLogTest, InitAgainSendsToTheNewPort) {
  Init(TrackParams());
  EXPECT_OK(TrackLog("E", "first"));
  // Opened while the first receiver still holds its port, so the two ports differ.
  UdpReceiver second;
  Params params = TrackParams();
  params.TrackLogPort = second.port();
  Init(params);
  EXPECT_OK(TrackLog("E", "second"));
  // This datagram has been waiting in the first socket since before the second Init.
  EXPECT_EQ(receiver_.Receive(), std::string(kHeader) + "first" + '\0');
  EXPECT_EQ(second.Receive(), std::string(kHeader) + "second" + '\0');
}

}  // namespace
}  // namespace mlog
