// UDP through Winsock.
#include <fmt/format.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <system_error>

#include "common/winsock.h"
#include "mlog/udp_socket.h"

namespace mlog {
namespace {

std::string LastSocketError() {
  return std::system_category().message(WSAGetLastError());
}

}  // namespace

cirrun::Result<UdpSocket> UdpSocket::Connect(std::string_view ipv4_address,
                                             uint16_t port) {
  const std::string address(ipv4_address);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: invalid address", address, port));
  }
  if (!cirrun::StartWinsock()) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, LastSocketError()));
  }
  const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (handle == INVALID_SOCKET) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, LastSocketError()));
  }
  UdpSocket udp(static_cast<intptr_t>(handle));
  // sockaddr_in is the IPv4 form of the generic sockaddr the call takes.
  if (connect(handle, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) !=
      0) {
    return cirrun::Error(
        fmt::format("dial udp {}:{}: {}", address, port, LastSocketError()));
  }
  return udp;
}

void UdpSocket::Close(intptr_t fd) { closesocket(static_cast<SOCKET>(fd)); }

cirrun::Error UdpSocket::Send(std::string_view datagram) const {
  const int sent = send(static_cast<SOCKET>(fd_), datagram.data(),
                        static_cast<int>(datagram.size()), 0);
  if (sent == SOCKET_ERROR) {
    return cirrun::Error(fmt::format("write udp: {}", LastSocketError()));
  }
  if (static_cast<size_t>(sent) != datagram.size()) {
    return cirrun::Error("write udp: short write");
  }
  return cirrun::Error();
}

}  // namespace mlog
