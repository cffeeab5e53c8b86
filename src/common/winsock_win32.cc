// Winsock's start-up, once per process.
#include <winsock2.h>

#include "common/winsock.h"

namespace cirrun {

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace cirrun
