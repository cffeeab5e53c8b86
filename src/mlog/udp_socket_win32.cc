// The socket calls of UdpSocket over Winsock.
#include <winsock2.h>
// winsock2.h first: ws2tcpip.h needs its types.
#include <ws2tcpip.h>

#include <system_error>

#include "common/winsock.h"
#include "mlog/udp_socket_calls.h"

namespace mlog::udp_calls {

bool ParseIpv4(const std::string& text, uint32_t& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
    return false;
  }
  address = parsed.s_addr;
  return true;
}

bool Start() { return cirrun::StartWinsock(); }

intptr_t Open() {
  const SOCKET handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  return handle == INVALID_SOCKET ? kNoSocket : static_cast<intptr_t>(handle);
}

bool ConnectTo(intptr_t socket, uint32_t address, uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = address;
  // sockaddr_in is the IPv4 form of the generic sockaddr the call takes.
  return connect(static_cast<SOCKET>(socket),
                 reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
}

void Close(intptr_t socket) { closesocket(static_cast<SOCKET>(socket)); }

std::ptrdiff_t SendOnce(intptr_t socket, std::string_view datagram) {
  return send(static_cast<SOCKET>(socket), datagram.data(),
              static_cast<int>(datagram.size()), 0);
}

std::string LastError() {
  return std::system_category().message(WSAGetLastError());
}

}  // namespace mlog::udp_calls
