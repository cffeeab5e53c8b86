// The HTTP library's server with the emulator's own connection loop: a
// deadline for each request's head, and handlers that can end a connection.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>

#include "common/error.h"

namespace cirrun::emulator {

/// An httplib::Server whose connections drop a request whose status line
/// and headers are not complete within `head_deadline` of its first byte
/// (nothing is answered), so that a client sending its head a byte at a
/// time holds a connection thread only that long. The library's keep-alive
/// count and its read and write timeouts still apply; the read timeout is
/// also how long a connection may wait for its first request, and
/// `keep_alive_timeout` how long for each one after. Logs at info
/// "connection <n> accepted" for each connection, numbered from 1.
class ConnectionServer : public httplib::Server {
 public:
  ConnectionServer(std::chrono::milliseconds head_deadline,
                   std::chrono::milliseconds keep_alive_timeout)
      : head_deadline_(head_deadline),
        keep_alive_timeout_(keep_alive_timeout) {}

  /// Call from a handler: the connection of `request` is closed once
  /// `response` is written, and `response` says so. For a request whose
  /// body was left unread.
  static void EndConnectionAfterReply(const httplib::Request& request,
                                      httplib::Response& response);

  /// Call from a handler: the connection of the request being handled is
  /// closed without a byte of its reply, whatever the handler leaves in
  /// its response.
  static void DropConnection();

  /// Listens on 127.0.0.1:`port` (0: a free port) with room for `backlog`
  /// connections not yet accepted, in place of the library's bind. The port
  /// is this server's alone: no other socket may listen on it while it
  /// does, and none that listens already is joined. Returns the bound port;
  /// fails with "port <port> is in use" or "cannot listen on
  /// 127.0.0.1:<port>: <reason>".
  Result<int> ListenOnLoopback(int port, int backlog);

  /// Ends every open connection's wait for more of its client, now and for
  /// each connection accepted from now on: a request being served is
  /// answered, then its connection closes. For a stop, which waits for
  /// every connection to end, so that none holds it up until it idles out.
  void EndConnections();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Each open connection's socket, until it is closed.
  void Opened(socket_t sock);
  void Closing(socket_t sock);

  const std::chrono::milliseconds head_deadline_;
  const std::chrono::milliseconds keep_alive_timeout_;
  std::atomic<unsigned long> accepted_{0};
  std::mutex open_mutex_;
  std::set<socket_t> open_;  // guarded by open_mutex_
  bool ending_ = false;      // guarded by open_mutex_
};

}  // namespace cirrun::emulator
