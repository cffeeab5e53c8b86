// What a UDP socket does alike on every platform: checking the address,
// owning its descriptor and wording failures. The calls that differ are in
// udp_socket_posix.cc and udp_socket_win32.cc.
#include "mlog/udp_socket.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "mlog/udp_socket_calls.h"

namespace mlog {

// Steps run in the order parse, start, open, connect. A malformed address therefore fails before
// the socket library is touched, and its reason is fixed text because LastError has nothing to
// report for it.
cirrun::Result<UdpSocket> UdpSocket::Connect(std::string_view ipv4_address,
                                             uint16_t port) {
  const std::string address(ipv4_address);
  auto failure = [&](const std::string& reason) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, reason));
  };
  uint32_t peer = 0;
  if (!udp_calls::ParseIpv4(address, peer)) {
    return failure("invalid address");
  }
  if (!udp_calls::Start()) {
    return failure(udp_calls::LastError());
  }
  UdpSocket socket(udp_calls::Open());
  if (socket.fd_ < 0) {
    return failure(udp_calls::LastError());
  }
  // The socket is already held by a UdpSocket here, so a failed connect closes it on return. The
  // failure text is built before that destructor runs, so closing cannot replace the error being
  // reported.
  if (!udp_calls::ConnectTo(socket.fd_, peer, port)) {
    return failure(udp_calls::LastError());
  }
  return socket;
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) {
      udp_calls::Close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UdpSocket::~UdpSocket() {
  if (fd_ >= 0) {
    udp_calls::Close(fd_);
  }
}

cirrun::Error UdpSocket::Send(std::string_view datagram) const {
  const std::ptrdiff_t sent = udp_calls::SendOnce(fd_, datagram);
  if (sent < 0) {
    return cirrun::Error(fmt::format("write udp: {}", udp_calls::LastError()));
  }
  // An empty datagram passes, since 0 bytes sent equals its size.
  if (static_cast<size_t>(sent) != datagram.size()) {
    return cirrun::Error("write udp: short write");
  }
  return cirrun::Error();
}

}  // namespace mlog
