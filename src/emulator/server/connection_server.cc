// The keep-alive loop of one connection, in place of the library's.
#include "emulator/server/connection_server.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "emulator/server/connection_stream.h"
#include "mlog/log.h"

namespace cirrun::emulator {
namespace {

// One thread serves one connection for its whole life, so a handler and the
// loop of its connection meet on these.
thread_local bool end_after_reply = false;
thread_local ConnectionStream* serving = nullptr;

}  // namespace

void ConnectionServer::EndConnectionAfterReply(const httplib::Request& request,
                                               httplib::Response& response) {
  // The library says it itself when the client asked for it.
  if (request.get_header_value("Connection") != "close") {
    response.set_header("Connection", "close");
  }
  end_after_reply = true;
}

// The library writes a reply whatever the handler does; a stream that
// refuses every write keeps all of it off the wire, and the loop below
// ends the connection after it.
void ConnectionServer::DropConnection() {
  if (serving != nullptr) {
    serving->Silence();
  }
}

// The library's own options would share the port: SO_REUSEPORT lets a
// second listener take half of the connections. SO_REUSEADDR alone never
// lets a socket join one that listens on Linux, and it lets a restart take
// the port back while connections of the last run linger in TIME_WAIT.
// Elsewhere it may let a loopback listener in under one on the wildcard
// address, so there the port is taken as it is.
Result<int> ConnectionServer::ListenOnLoopback(int port, int backlog) {
  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) {
    return Error(fmt::format("cannot listen on 127.0.0.1:{}: {}", port,
                             std::strerror(errno)));
  }
#ifdef __linux__
  const int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if (::bind(sock, any, length) != 0 || ::listen(sock, backlog) != 0 ||
      ::getsockname(sock, any, &length) != 0) {
    const int error = errno;
    ::close(sock);
    if (error == EADDRINUSE && port != 0) {
      return Error(fmt::format("port {} is in use", port));
    }
    return Error(fmt::format("cannot listen on 127.0.0.1:{}: {}", port,
                             std::strerror(error)));
  }
  svr_sock_ = sock;
  return static_cast<int>(ntohs(address.sin_port));
}

// Only the reading side is shut: a wait for the client's next byte ends at
// once, while a reply being written still goes out whole.
void ConnectionServer::EndConnections() {
  std::lock_guard lock(open_mutex_);
  ending_ = true;
  for (const socket_t sock : open_) {
    ::shutdown(sock, SHUT_RD);
  }
}

void ConnectionServer::Opened(socket_t sock) {
  std::lock_guard lock(open_mutex_);
  open_.insert(sock);
  if (ending_) {
    ::shutdown(sock, SHUT_RD);
  }
}

// Before the socket is closed, so that its number, which the next file or
// socket opened may take, is never shut by EndConnections.
void ConnectionServer::Closing(socket_t sock) {
  std::lock_guard lock(open_mutex_);
  open_.erase(sock);
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
  Opened(sock);
  // Numbered so that a test can count the connections a client made.
  mlog::Infof("connection {} accepted", ++accepted_);
  const auto idle_timeout = std::chrono::seconds(read_timeout_sec_) +
                            std::chrono::microseconds(read_timeout_usec_);
  ConnectionStream stream(sock, idle_timeout,
                          std::chrono::seconds(write_timeout_sec_) +
                              std::chrono::microseconds(write_timeout_usec_),
                          head_deadline_);
  serving = &stream;
  bool served = false;
  for (size_t left = keep_alive_max_count_;
       svr_sock_ != INVALID_SOCKET && left > 0 &&
       stream.WaitForRequest(
           served ? ConnectionStream::Duration(keep_alive_timeout_)
                  : ConnectionStream::Duration(idle_timeout));
       --left) {
    end_after_reply = false;
    bool connection_closed = false;
    stream.StartHead();
    served =
        process_request(stream, left == 1, connection_closed,
                        [&stream](httplib::Request&) { stream.EndHead(); });
    // The library counts a reply without a body as written even when the
    // stream refused it: a dropped connection must end now, not idle out.
    if (!served || connection_closed || end_after_reply ||
        stream.HeadDeadlinePassed() || stream.Silenced()) {
      break;
    }
  }
  serving = nullptr;
  Closing(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace cirrun::emulator
