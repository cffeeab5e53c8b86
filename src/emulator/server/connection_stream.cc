// Socket reads and writes bounded in time, for the emulator's connections.
#include "emulator/server/connection_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/parse_int.h"

namespace cirrun::emulator {
namespace {

using Clock = std::chrono::steady_clock;

// True when `events` are ready on `socket` within `timeout`; a signal that
// interrupts the wait does not lengthen it.
bool WaitFor(socket_t socket, short events,
             ConnectionStream::Duration timeout) {
  // The end is fixed once, so each retry after a signal waits only for what is left.
  const Clock::time_point ends_by = Clock::now() + timeout;
  for (;;) {
    // Rounded up, since poll counts whole milliseconds: 0.4 ms left becomes 1, where rounding down
    // would give 0 and end the wait early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(ends_by - Clock::now());
    pollfd watched{.fd = socket, .events = events, .revents = 0};
    // A negative timeout would make poll wait without limit, so time already used up becomes 0, a
    // single look at the socket.
    const int ready = ::poll(
        &watched, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready >= 0 || errno != EINTR) {
      return ready > 0;
    }
  }
}

// Writes the address in numbers, without a name lookup. On failure `ip` and `port` keep what the
// caller put there.
void AddressOf(const sockaddr_storage& address, socklen_t length,
               std::string& ip, int& port) {
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length,
                    host.data(), host.size(), service.data(), service.size(),
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host.data();
    if (const std::optional<uint64_t> number = ParseDigits(service.data())) {
      port = static_cast<int>(*number);
    }
  }
}

}  // namespace

ConnectionStream::ConnectionStream(socket_t socket, Duration idle_timeout,
                                   Duration write_timeout,
                                   Duration head_deadline)
    : socket_(socket),
      idle_timeout_(idle_timeout),
      write_timeout_(write_timeout),
      head_deadline_(head_deadline) {}

bool ConnectionStream::WaitForRequest(Duration timeout) const {
  // The buffer is asked first: a client may send its next request along with the last one, and
  // poll does not see bytes already taken off the socket.
  return buffer_begin_ < buffer_end_ || WaitFor(socket_, POLLIN, timeout);
}

void ConnectionStream::StartHead() {
  reading_head_ = true;
  head_ends_by_ = Clock::now() + head_deadline_;
}

void ConnectionStream::EndHead() { reading_head_ = false; }

bool ConnectionStream::is_readable() const {
  return !head_deadline_passed_ && (buffer_begin_ < buffer_end_ ||
                                    WaitFor(socket_, POLLIN, idle_timeout_));
}

bool ConnectionStream::is_writable() const {
  return !head_deadline_passed_ && !silenced_ &&
         WaitFor(socket_, POLLOUT, write_timeout_);
}

bool ConnectionStream::WaitForData() {
  if (!reading_head_) {
    return WaitFor(socket_, POLLIN, idle_timeout_);
  }
  const Duration left = head_ends_by_ - Clock::now();
  // The shorter limit holds. With a 10 s deadline and a 5 s idle timeout, a wait begun 2 s into
  // the head lasts at most 5 s, one begun 8 s in at most 2 s.
  if (left > Duration::zero() &&
      WaitFor(socket_, POLLIN, std::min(left, idle_timeout_))) {
    return true;
  }
  // A failed wait may be the idle timeout alone, so the clock decides whether the deadline has
  // passed. Once set, the flag is never cleared, and later reads and writes fail at once.
  head_deadline_passed_ = Clock::now() >= head_ends_by_;
  return false;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (head_deadline_passed_) {
    return -1;
  }
  // The socket is read only when the buffer is used up, so no unread byte is overwritten.
  if (buffer_begin_ == buffer_end_) {
    if (!WaitForData()) {
      return -1;
    }
    ssize_t received = 0;
    do {
      received = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) {
      // 0 means the peer has closed its side and a negative value is an error; the buffer stays
      // empty either way.
      return received;
    }
    buffer_begin_ = 0;
    buffer_end_ = static_cast<size_t>(received);
  }
  // May return less than asked: with 30 bytes buffered, a read of 100 returns 30 and leaves the
  // wait for more to the next call.
  const size_t taken = std::min(size, buffer_end_ - buffer_begin_);
  std::memcpy(ptr, buffer_.data() + buffer_begin_, taken);
  buffer_begin_ += taken;
  return static_cast<ssize_t>(taken);
}

// Sends all of `ptr` unless the peer stops taking it: the library does not
// always resend what a short write left over.
ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    // Checked before each send, so the write timeout starts anew after every partial one and
    // bounds a stall, not the whole transfer. Failing here returns -1 even when some bytes have
    // gone out.
    if (!is_writable()) {
      return -1;
    }
    // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, which by default
    // ends the process.
    const ssize_t written =
        ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL);
    if (written < 0 && errno != EINTR) {
      return -1;
    }
    // An interrupted send returned -1; it counts as 0 bytes, so the loop sends the same bytes
    // again.
    sent += static_cast<size_t>(std::max<ssize_t>(written, 0));
  }
  return static_cast<ssize_t>(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip,
                                              int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) ==
      0) {
    AddressOf(address, length, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) ==
      0) {
    AddressOf(address, length, ip, port);
  }
}

}  // namespace cirrun::emulator
