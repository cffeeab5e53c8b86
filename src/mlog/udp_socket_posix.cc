// The socket calls of UdpSocket over BSD sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "mlog/udp_socket_calls.h"

namespace mlog::udp_calls {

bool ParseIpv4(const std::string& text, uint32_t& address) {
  in_addr parsed{};
  // inet_pton returns 1 only for a valid address, so comparing with 1 rejects both malformed text
  // (0) and an error (-1), leaving `address` untouched.
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
    return false;
  }
  address = parsed.s_addr;
  return true;
}

bool Start() { return true; }

intptr_t Open() {
  // SOCK_CLOEXEC sets the flag as the socket is created, leaving no gap in which another thread
  // could start a program that inherits it.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? kNoSocket : fd;
}

// Connecting a UDP socket sends nothing; it fixes the peer, which is why SendOnce passes no
// address.
bool ConnectTo(intptr_t socket, uint32_t address, uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  // Only the port is converted: `address` arrives from ParseIpv4 in network order already.
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = address;
  // sockaddr_in is the IPv4 form of the generic sockaddr the call takes.
  return ::connect(static_cast<int>(socket),
                   reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
}

void Close(intptr_t socket) { ::close(static_cast<int>(socket)); }

std::ptrdiff_t SendOnce(intptr_t socket, std::string_view datagram) {
  return ::send(static_cast<int>(socket), datagram.data(), datagram.size(), 0);
}

std::string LastError() {
  return std::error_code(errno, std::generic_category()).message();
}

}  // namespace mlog::udp_calls
