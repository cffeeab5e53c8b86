// Lower-case hexadecimal, as signatures and digests are written.
#include <string>

#include "api/crypto.h"

namespace cirrun::api {

std::string HexLower(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
  }
  return out;
}

}  // namespace cirrun::api
