// The access key printed by a helper command (a vault or keychain client),
// for runs whose settings file holds no secret.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <tuple>

#include "common/error.h"
#include "common/record.h"

namespace cirrun::api {

/// An access key as a helper prints it.
struct AccessKey {
  std::string AccessKeyId;
  std::string AccessKeySecret;

  static constexpr auto Fields() {
    return std::make_tuple(Field("AccessKeyId", &AccessKey::AccessKeyId),
                           Field("AccessKeySecret", &AccessKey::AccessKeySecret,
                                 FieldKind::kSecret));
  }
};

/// How long a helper may take.
inline constexpr std::chrono::milliseconds kCredentialProcessLimit =
    std::chrono::seconds(10);

/// Runs `command_line` (SplitShellWords, then RunHelper, within `limit`)
/// and reads the access key from its output: one JSON object with non-empty
/// string members AccessKeyId and AccessKeySecret, others ignored. Fails
/// with "credential process <program>: <reason>", the reason being "cannot
/// start: <why>", "timed out after 10s", "exit status <N>" or "output is not
/// a JSON object with AccessKeyId and AccessKeySecret"; nothing the helper
/// printed is ever part of it. The secret becomes a known secret of the
/// run.
Result<AccessKey> RunCredentialProcess(
    std::string_view command_line,
    std::chrono::milliseconds limit = kCredentialProcessLimit);

}  // namespace cirrun::api
