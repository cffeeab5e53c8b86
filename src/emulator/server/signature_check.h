// Whether a received request is signed by the emulator's access key.
#pragma once

#include <string_view>

#include "api/sigv4.h"
#include "common/error.h"
#include "emulator/model/clock.h"
#include "emulator/service/access_key.h"

namespace cirrun::emulator {

/// How far a request's X-Amz-Date may be from the emulator's clock.
inline constexpr std::chrono::minutes kMaxClockSkew{15};

/// Succeeds when `request` carries a Signature Version 4 made with `key` for
/// `region` and the service "vxo", dated within kMaxClockSkew of `now`.
/// Errors (never holding the secret): "missing Authorization header", a
/// malformed header, "unknown access key id <id>", "credential scope region
/// <r> is not <region>", "credential scope service <s> is not vxo", "missing
/// X-Amz-Date header", "X-Amz-Date <d> is not YYYYMMDDTHHMMSSZ", "X-Amz-Date
/// <d> is more than 15 minutes from the server's time", or the verifier's
/// own ("signature does not match", ...).
Error CheckSignature(const api::ReceivedRequest& request, const AccessKey& key,
                     std::string_view region, TimePoint now);

}  // namespace cirrun::emulator
