// Settings whose key names a secret, as Spark's own redaction finds them.
#include "common/secret_settings.h"

#include <algorithm>
#include <array>

#include "common/ascii_case.h"
#include "common/known_secrets.h"
#include "common/mask.h"

namespace cirrun {

namespace {

constexpr std::array<std::string_view, 4> kSecretKeyWords = {
    "secret", "password", "token", "access.key"};

}  // namespace

bool IsSecretSettingKey(std::string_view key) {
  const std::string lower = AsciiLower(key);
  return std::any_of(kSecretKeyWords.begin(), kSecretKeyWords.end(),
                     [&lower](std::string_view word) {
                       return lower.find(word) != std::string::npos;
                     });
}

std::optional<std::string_view> SecretSettingValue(std::string_view setting) {
  const size_t equals = setting.find('=');
  if (equals == std::string_view::npos ||
      !IsSecretSettingKey(setting.substr(0, equals))) {
    return std::nullopt;
  }
  return setting.substr(equals + 1);
}

std::string MaskedSetting(std::string_view setting) {
  if (!SecretSettingValue(setting)) {
    return std::string(setting);
  }
  return std::string(setting.substr(0, setting.find('=') + 1)) +
         std::string(kSecretMask);
}

void RememberSecretSetting(std::string_view setting) {
  if (std::optional<std::string_view> value = SecretSettingValue(setting)) {
    RememberSecret(*value);
  }
}

}  // namespace cirrun
