// The cryptography the client needs, from nettle.
#include "api/crypto.h"

#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/sha2.h>

#include <string>

namespace cirrun::api {

namespace {

// Hashes or authenticates a whole input in one call, with the context on the stack, so calls share
// no state. Results are raw bytes held in a string and may contain NUL, so callers must go by
// size.
const uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

}  // namespace

Result<std::string> Sha256(std::string_view data) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, data.size(), Bytes(data));
  std::string digest(SHA256_DIGEST_SIZE, '\0');
  sha256_digest(&context, digest.size(),
                reinterpret_cast<uint8_t*>(digest.data()));
  return digest;
}

Result<std::string> HmacSha256(std::string_view key, std::string_view data) {
  hmac_sha256_ctx context;
  hmac_sha256_set_key(&context, key.size(), Bytes(key));
  hmac_sha256_update(&context, data.size(), Bytes(data));
  std::string mac(SHA256_DIGEST_SIZE, '\0');
  hmac_sha256_digest(&context, mac.size(),
                     reinterpret_cast<uint8_t*>(mac.data()));
  return mac;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // The sizes must match first, since the nettle call takes one length for both buffers. Two empty
  // views are equal without that call, as their data pointers may be null.
  return a.size() == b.size() &&
         (a.empty() || nettle_memeql_sec(a.data(), b.data(), a.size()) != 0);
}

}  // namespace cirrun::api
