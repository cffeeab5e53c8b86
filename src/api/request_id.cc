// The request id that marks every request of one run.
#include "api/request_id.h"

#include <array>

#include "api/crypto.h"

namespace cirrun::api {

Result<std::string> NewRequestId() {
  std::array<unsigned char, 16> bytes{};
  if (Error error = RandomBytes(bytes); !error.ok()) {
    return error;
  }
  // Version 4 in the high nibble of byte 6, variant 10xx in byte 8.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string hex = HexLower(std::string_view(
      reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) +
         '-' + hex.substr(16, 4) + '-' + hex.substr(20);
}

}  // namespace cirrun::api
