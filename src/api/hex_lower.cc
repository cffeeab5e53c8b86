// Lower-case hexadecimal, as signatures and digests are written.
#include <string>

#include "api/crypto.h"
#include "common/ascii.h"

namespace cirrun::api {

std::string HexLower(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    AppendHexByte(out, c, kLowerHexDigits);
  }
  return out;
}

}  // namespace cirrun::api
