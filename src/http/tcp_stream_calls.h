// The socket calls that differ between POSIX sockets and Winsock. TcpStream
// (tcp_stream.cc) does the rest, the same on every platform: it owns the
// socket, tries each address and waits in ticks that watch the cancel flag.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"

namespace cirrun::http::sockets {

/// errno on POSIX, the Winsock error code on Windows.
using ErrorCode = int;

/// A socket handle as TcpStream keeps it; kNoSocket when there is none.
inline constexpr intptr_t kNoSocket = -1;

/// One address of a host, as the resolver gave it.
struct Address {
  std::array<unsigned char, 128> bytes{};  // a sockaddr of `family`
  size_t size = 0;
  int family = 0;
  int protocol = 0;
  std::string numeric_host;  // "::1", "127.0.0.1"; "?" when it has none
};

/// The addresses of a resolver's list (an addrinfo chain, whose type each
/// platform's headers declare), each named by `name` (the platform's
/// getnameinfo for a numeric host into the span, true when it could);
/// `free_list` then frees the list.
template <typename AddressInfo, typename Name, typename FreeList>
std::vector<Address> TakeAddresses(AddressInfo* list, Name name,
                                   FreeList free_list) {
  std::vector<Address> addresses;
  for (const AddressInfo* entry = list; entry != nullptr;
       entry = entry->ai_next) {
    Address address;
    address.size = std::min<size_t>(entry->ai_addrlen, address.bytes.size());
    std::memcpy(address.bytes.data(), entry->ai_addr, address.size);
    address.family = entry->ai_family;
    address.protocol = entry->ai_protocol;
    std::array<char, 1025> host{};  // NI_MAXHOST
    address.numeric_host =
        name(*entry, std::span<char>(host)) ? host.data() : "?";
    addresses.push_back(std::move(address));
  }
  free_list(list);
  return addresses;
}

/// Readies the socket library for the run, once; the reason when it cannot.
Error Start();

/// The stream addresses of `host` for `port` (a number), in the resolver's
/// order; the resolver's reason when there are none.
Result<std::vector<Address>> Resolve(const std::string& host,
                                     const std::string& port);

/// A non-blocking stream socket for `address`, not inherited by child
/// processes; kNoSocket on failure, with LastError() set.
intptr_t Open(const Address& address);

void Close(intptr_t socket);

enum class Progress { kDone, kWouldBlock, kFailed };

/// Starts connecting `socket` to `address`; kWouldBlock while the
/// connection is under way, kFailed with LastError() set.
Progress StartConnect(intptr_t socket, const Address& address);

/// Once a connection under way has become writable: 0 when it was made,
/// else why not.
ErrorCode ConnectOutcome(intptr_t socket);

/// Turns off the delay that waits for more bytes to send: a request goes
/// out in one write.
void SendAtOnce(intptr_t socket);

/// Sends part of `data`, its length into `done`; kFailed with LastError()
/// set.
Progress Send(intptr_t socket, std::string_view data, size_t& done);

/// Receives into `buffer`, the length into `done` (0 once the peer has
/// closed); kFailed with LastError() set. What arrives is acknowledged at
/// once where the system lets a socket ask for that (Linux).
Progress Receive(intptr_t socket, std::span<char> buffer, size_t& done);

/// Waits at most `tick_ms` for `socket` to become writable (`write`) or
/// readable: 1 when it is, 0 when not yet (a signal ends a tick early), -1
/// on failure with LastError() set.
int WaitTick(intptr_t socket, bool write, int tick_ms);

ErrorCode LastError();

/// `error` worded as the C library on Linux words it.
std::string Reason(ErrorCode error);

/// Whether `error` is the system's own time-out of a connection.
bool IsTimeOut(ErrorCode error);

}  // namespace cirrun::http::sockets
