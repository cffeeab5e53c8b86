// Noting and reading the options that take a secret from a file.
#include "engines/options/secret_files.h"

#include <fmt/format.h>

#include "api/secret_file.h"
#include "common/known_secrets.h"

namespace cirrun::engines {

bool NoteSecretFileOption(const SecretFileOption& option, SecretFileUse& use,
                          std::string_view opt, std::string_view value) {
  if (opt == option.value_option) {
    use.value_given = true;
  } else if (opt == option.file_option) {
    use.path = std::string(value);
    return true;
  }
  return false;
}

Error TakeSecretFiles(std::span<const SecretFileTarget> targets) {
  for (const SecretFileTarget& target : targets) {
    if (target.use.value_given && target.use.path) {
      return Error(fmt::format("options {} and {} exclude each other",
                               target.option.value_option,
                               target.option.file_option));
    }
  }
  for (const SecretFileTarget& target : targets) {
    if (!target.use.path) {
      continue;
    }
    Result<std::string> secret = api::ReadSecretFile(*target.use.path);
    if (!secret.ok()) {
      return Error(fmt::format("cannot use {} {}: {}",
                               target.option.file_option, *target.use.path,
                               secret.error().message()));
    }
    RememberSecret(secret.value());
    target.value = std::move(secret).value();
  }
  return {};
}

}  // namespace cirrun::engines
