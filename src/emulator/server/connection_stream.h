// One accepted connection as the HTTP library reads and writes it, with the
// time limits of a request's head.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

namespace cirrun::emulator {

/// A connected socket (not owned: the caller closes it) read through a small
/// buffer. A read waits at most `idle_timeout` for data, and a write at most
/// `write_timeout` for room. Between StartHead and EndHead, reading also ends
/// once `head_deadline` has passed since StartHead; from then on the stream
/// neither reads nor writes, so the connection can only be dropped.
class ConnectionStream final : public httplib::Stream {
 public:
  using Duration = std::chrono::steady_clock::duration;

  ConnectionStream(socket_t socket, Duration idle_timeout,
                   Duration write_timeout, Duration head_deadline);

  /// Waits at most `timeout` for the first byte of a request (or the end of
  /// the connection). Returns false when none came.
  bool WaitForRequest(Duration timeout) const;
  /// Arms the head deadline: call when a request's first byte has arrived.
  void StartHead();
  /// Disarms it: the status line and headers are complete.
  void EndHead();
  /// From now on, refuses every write, so that nothing more is sent.
  void Silence() { silenced_ = true; }
  /// True once Silence was called: the connection is to be dropped.
  bool Silenced() const { return silenced_; }
  /// True once a head took longer than the deadline.
  bool HeadDeadlinePassed() const { return head_deadline_passed_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // Waits for data to read within the idle timeout and, while a head is
  // read, before its deadline. Returns false when none came in time.
  bool WaitForData();

  const socket_t socket_;
  const Duration idle_timeout_;
  const Duration write_timeout_;
  const Duration head_deadline_;
  bool reading_head_ = false;
  bool head_deadline_passed_ = false;
  bool silenced_ = false;
  std::chrono::steady_clock::time_point head_ends_by_;
  // The library reads a head one byte at a time.
  std::array<char, 4096> buffer_{};
  size_t buffer_begin_ = 0;
  size_t buffer_end_ = 0;
};

}  // namespace cirrun::emulator
