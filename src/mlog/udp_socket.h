// A connected UDP socket that sends whole datagrams.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error.h"

namespace mlog {

class UdpSocket {
 public:
  /// A socket connected to `ipv4_address`:`port` (a numeric address such as
  /// "127.0.0.1"), or the failure to create or connect it.
  static cirrun::Result<UdpSocket> Connect(std::string_view ipv4_address,
                                           uint16_t port);

  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  ~UdpSocket();

  /// Sends `datagram` as one datagram; fails when it could not be sent whole.
  cirrun::Error Send(std::string_view datagram) const;

 private:
  explicit UdpSocket(intptr_t fd) : fd_(fd) {}

  // A descriptor, or a Windows socket handle; -1 when none.
  intptr_t fd_ = -1;
};

}  // namespace mlog
