// The socket calls that differ between POSIX sockets and Winsock. UdpSocket
// (udp_socket.cc) does the rest the same on every platform: it checks the
// address, owns the socket and words the failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mlog::udp_calls {

/// A socket handle as UdpSocket keeps it; kNoSocket when there is none.
inline constexpr intptr_t kNoSocket = -1;

/// `text` read as a numeric IPv4 address into `address`, in network byte
/// order; false when it is not one.
bool ParseIpv4(const std::string& text, uint32_t& address);

/// Readies the socket library for the run, once; false with LastError() set.
bool Start();

/// A UDP socket, not inherited by child processes; kNoSocket on failure,
/// with LastError() set.
intptr_t Open();

/// Connects `socket` to `address` (network byte order) and `port`; false
/// with LastError() set.
bool ConnectTo(intptr_t socket, uint32_t address, uint16_t port);

void Close(intptr_t socket);

/// Sends `datagram` in one call: how many bytes went, or -1 with
/// LastError() set.
std::ptrdiff_t SendOnce(intptr_t socket, std::string_view datagram);

/// The last failure's reason as the system words it.
std::string LastError();

}  // namespace mlog::udp_calls
