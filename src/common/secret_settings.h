// Settings written "key=value" (a Spark --conf) whose key names a secret.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cirrun {

/// Whether the key of a "key=value" setting names a secret: it holds
/// "secret", "password", "token" or "access.key", ASCII case ignored.
bool IsSecretSettingKey(std::string_view key);

/// The value of `setting` when its key names a secret (the text after the
/// first "="), else nothing; a setting without "=" has no value.
std::optional<std::string_view> SecretSettingValue(std::string_view setting);

/// `setting` with a secret value (SecretSettingValue) replaced by the mask,
/// an empty one too; any other setting as it is.
std::string MaskedSetting(std::string_view setting);

/// Remembers (RememberSecret) the value of `setting` when it is a secret.
void RememberSecretSetting(std::string_view setting);

}  // namespace cirrun
