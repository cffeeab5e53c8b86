// Where a run's access key comes from: the environment, a helper command or
// the settings file.
#pragma once

#include <optional>

#include "api/connection.h"
#include "api/credential_process.h"
#include "common/error.h"

namespace cirrun::api {

/// CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET when both are set and
/// non-empty; nothing when both are unset or empty; fails with
/// "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must be set together"
/// when only one is.
Result<std::optional<AccessKey>> EnvironmentAccessKey();

/// Puts the run's access key into `connection`. CIRRUN_ACCESS_KEY_ID and
/// CIRRUN_ACCESS_KEY_SECRET, both non-empty, come first (one of them alone
/// fails with "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must be set
/// together"); else the key the settings' CredentialProcess prints
/// (RunCredentialProcess, whose failures are returned); else the settings'
/// own keys stay. The secret, wherever it came from, becomes a known secret
/// of the run.
Error TakeAccessKey(CirrunConnection& connection);

}  // namespace cirrun::api
