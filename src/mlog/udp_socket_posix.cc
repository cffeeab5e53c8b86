// UDP through BSD sockets.
#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "mlog/udp_socket.h"

namespace mlog {
namespace {

std::string LastSystemError() {
  return std::error_code(errno, std::generic_category()).message();
}

}  // namespace

cirrun::Result<UdpSocket> UdpSocket::Connect(std::string_view ipv4_address,
                                             uint16_t port) {
  const std::string address(ipv4_address);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: invalid address", address, port));
  }
  UdpSocket socket(
      static_cast<intptr_t>(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)));
  if (socket.fd_ < 0) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, LastSystemError()));
  }
  // sockaddr_in is the IPv4 form of the generic sockaddr the call takes.
  if (::connect(static_cast<int>(socket.fd_),
                reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) != 0) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, LastSystemError()));
  }
  return socket;
}

void UdpSocket::Close(intptr_t fd) { ::close(static_cast<int>(fd)); }

cirrun::Error UdpSocket::Send(std::string_view datagram) const {
  const ssize_t sent =
      ::send(static_cast<int>(fd_), datagram.data(), datagram.size(), 0);
  if (sent < 0) {
    return cirrun::Error(fmt::format("write udp: {}", LastSystemError()));
  }
  if (static_cast<size_t>(sent) != datagram.size()) {
    return cirrun::Error("write udp: short write");
  }
  return cirrun::Error();
}

}  // namespace mlog
