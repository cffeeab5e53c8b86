// The cryptography the client needs, from Windows' BCrypt.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <array>
#include <climits>
#include <string>

#include "api/crypto.h"

namespace cirrun::api {
namespace {

constexpr size_t kDigestSize = 32;

bool Succeeded(NTSTATUS status) { return status >= 0; }

// The SHA-256 provider, plain or for HMAC, opened once and kept for the
// whole run; null when the system has none.
BCRYPT_ALG_HANDLE Provider(bool hmac) {
  auto open = [](ULONG flags) {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM,
                                               nullptr, flags))) {
      return BCRYPT_ALG_HANDLE{nullptr};
    }
    return handle;
  };
  static const BCRYPT_ALG_HANDLE plain = open(0);
  static const BCRYPT_ALG_HANDLE keyed = open(BCRYPT_ALG_HANDLE_HMAC_FLAG);
  return hmac ? keyed : plain;
}

// One-shot SHA-256, keyed (HMAC) when `key` is given.
Result<std::string> Digest(const std::string_view* key, std::string_view data,
                           std::string_view name) {
  if (data.size() > ULONG_MAX || (key != nullptr && key->size() > ULONG_MAX)) {
    return Error(std::string(name) + ": input too long");
  }
  const BCRYPT_ALG_HANDLE algorithm = Provider(key != nullptr);
  if (algorithm == nullptr) {
    return Error(std::string(name) + ": no SHA-256 provider");
  }
  std::array<unsigned char, kDigestSize> digest{};
  const auto* secret = key != nullptr
                           ? reinterpret_cast<const unsigned char*>(key->data())
                           : nullptr;
  const NTSTATUS status = BCryptHash(
      algorithm, const_cast<unsigned char*>(secret),
      key != nullptr ? static_cast<ULONG>(key->size()) : 0,
      reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())),
      static_cast<ULONG>(data.size()), digest.data(), kDigestSize);
  if (!Succeeded(status)) {
    return Error(std::string(name) + ": digest failed");
  }
  return std::string(reinterpret_cast<const char*>(digest.data()),
                     digest.size());
}

}  // namespace

Result<std::string> Sha256(std::string_view data) {
  return Digest(nullptr, data, "sha256");
}

Result<std::string> HmacSha256(std::string_view key, std::string_view data) {
  return Digest(&key, data, "hmac-sha256");
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  // volatile keeps the compiler from ending the loop at the first
  // difference.
  volatile unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    difference = difference | (static_cast<unsigned char>(a[i]) ^
                               static_cast<unsigned char>(b[i]));
  }
  return difference == 0;
}

Error RandomBytes(std::span<unsigned char> out) {
  if (out.size() > ULONG_MAX) {
    return Error("random source: request too large");
  }
  if (!Succeeded(BCryptGenRandom(nullptr, out.data(),
                                 static_cast<ULONG>(out.size()),
                                 BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return Error("random source: unavailable");
  }
  return {};
}

}  // namespace cirrun::api
