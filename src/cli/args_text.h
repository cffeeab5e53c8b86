// The command line as the log shows it, credentials masked.
#pragma once

#include <string>
#include <vector>

namespace cirrun::cli {

/// "[a b c]" with the value of every option that names a credential masked,
/// whether it is the next argument or follows "=" in the same one. An option
/// names one when, without its leading dashes, dashes and underscores and
/// with ASCII case ignored, it is "token", "qvssecretkey", "accesskeysecret"
/// or "sparkpassword", known to the client or not ("-token",
/// "--qvs_secret_key"). A "--conf" setting, the next argument or after "=",
/// has a secret value masked (MaskedSetting).
std::string MaskedArgsText(const std::vector<std::string>& args);

}  // namespace cirrun::cli
