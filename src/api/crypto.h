// The cryptography the client needs: SHA-256, HMAC-SHA-256 and random bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::api {

/// The raw 32-byte SHA-256 digest of `data`.
Result<std::string> Sha256(std::string_view data);

/// The raw 32-byte HMAC-SHA-256 of `data` under `key`.
Result<std::string> HmacSha256(std::string_view key, std::string_view data);

/// `bytes` in lower-case hexadecimal, two digits a byte.
std::string HexLower(std::string_view bytes);

/// Whether `a` equals `b`, in a time that does not depend on where they
/// differ (for comparing signatures).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

/// Fills `out` from the system's cryptographic random source.
Error RandomBytes(std::span<unsigned char> out);

}  // namespace cirrun::api
