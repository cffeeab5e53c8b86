// The emulator on the network: an HTTP server on 127.0.0.1 handing every
// request to the Emulator.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "common/error.h"
#include "emulator/server/emulator.h"
#include "emulator/server/request_recorder.h"

namespace cirrun::emulator {

/// Largest request body accepted.
inline constexpr size_t kMaxRequestBodyBytes = 1 << 20;

class ConnectionServer;

/// How long a request's status line and headers may take from its first
/// byte before its connection is dropped.
inline constexpr std::chrono::milliseconds kHeadDeadline{10'000};
/// How long a connection may send nothing, before its first request or
/// within one, before it is closed.
inline constexpr std::chrono::milliseconds kIdleTimeout{5'000};
/// How long a connection may wait, silent, for its next request: long
/// enough for the pauses of a client that polls over one connection.
inline constexpr std::chrono::milliseconds kKeepAliveTimeout{30'000};
/// How many requests one connection carries before it is closed.
inline constexpr size_t kKeepAliveRequests = 100;

class HttpServer {
 public:
  /// `emulator` and `recorder` (may be null) must outlive the server.
  HttpServer(Emulator& emulator, RequestRecorder* recorder,
             std::chrono::milliseconds head_deadline = kHeadDeadline,
             std::chrono::milliseconds idle_timeout = kIdleTimeout,
             std::chrono::milliseconds keep_alive_timeout = kKeepAliveTimeout);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds 127.0.0.1:`port` for this server alone; 0 picks a free port.
  /// Returns the bound port, or "port <port> is in use" when another socket
  /// holds it, or "cannot listen on 127.0.0.1:<port>: <reason>".
  Result<int> Bind(int port);

  /// Serves until Stop. Call once, after Bind.
  void Run();

  /// Makes Run return: stops accepting, cuts reply delays short, closes
  /// each connection once its request in flight (if any) is answered, and
  /// waits until Run has returned. Call from another thread than Run's.
  void Stop();

 private:
  std::unique_ptr<ConnectionServer> server_;
  Emulator& emulator_;
  RequestRecorder* recorder_;
  std::mutex mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<bool> finished_{false};
};

}  // namespace cirrun::emulator
