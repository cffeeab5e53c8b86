// The cryptography the client needs, from OpenSSL.
#include "api/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <string>

namespace cirrun::api {

namespace {

// The reason OpenSSL queued for the last failure, or `fallback`.
std::string OpenSslReason(std::string_view fallback) {
  unsigned long code = ERR_get_error();
  if (code == 0) {
    return std::string(fallback);
  }
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  ERR_clear_error();
  return text.data();
}

}  // namespace

Result<std::string> Sha256(std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(),
                 nullptr) != 1) {
    return Error("sha256: " + OpenSslReason("digest failed"));
  }
  return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

Result<std::string> HmacSha256(std::string_view key, std::string_view data) {
  if (key.size() > static_cast<size_t>(INT_MAX)) {
    return Error("hmac-sha256: key too long");
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(),
           mac.data(), &size) == nullptr) {
    return Error("hmac-sha256: " + OpenSslReason("mac failed"));
  }
  return std::string(reinterpret_cast<const char*>(mac.data()), size);
}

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

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Error RandomBytes(std::span<unsigned char> out) {
  if (out.size() > static_cast<size_t>(INT_MAX)) {
    return Error("random source: request too large");
  }
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    return Error("random source: " + OpenSslReason("unavailable"));
  }
  return {};
}

}  // namespace cirrun::api
