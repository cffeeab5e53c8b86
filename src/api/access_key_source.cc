// Choosing where the run's access key comes from.
#include "api/access_key_source.h"

#include <string_view>

#include "common/environment.h"
#include "common/known_secrets.h"
#include "mlog/log.h"

namespace cirrun::api {

namespace {

// An empty variable counts as unset, as a CI system leaves one it could
// not fill.
std::string_view Variable(const char* name) {
  const char* value = EnvironmentValue(name);
  // A string_view must not be built from a null pointer, so an unset variable becomes "". The view
  // owns nothing; EnvironmentAccessKey copies it into strings.
  return value != nullptr ? value : "";
}

}  // namespace

Result<std::optional<AccessKey>> EnvironmentAccessKey() {
  const std::string_view id = Variable("CIRRUN_ACCESS_KEY_ID");
  const std::string_view secret = Variable("CIRRUN_ACCESS_KEY_SECRET");
  if (id.empty() && secret.empty()) {
    // Success holding no key, as opposed to an error: TakeAccessKey then goes on to the next
    // source.
    return std::optional<AccessKey>();
  }
  if (id.empty() || secret.empty()) {
    return Error(
        "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must be set "
        "together");
  }
  return std::optional<AccessKey>(
      AccessKey{std::string(id), std::string(secret)});
}

Error TakeAccessKey(CirrunConnection& connection) {
  Result<std::optional<AccessKey>> from_environment = EnvironmentAccessKey();
  // A half-set pair stops here instead of falling through to another source's key.
  if (!from_environment.ok()) {
    return from_environment.error();
  }
  std::optional<AccessKey> key = std::move(from_environment).value();
  // The helper command runs only when the environment gave no key.
  if (key) {
    mlog::Infof("access key from the environment");
  } else if (!connection.CredentialProcess.empty()) {
    mlog::Infof("access key from the credential process");
    Result<AccessKey> printed =
        RunCredentialProcess(connection.CredentialProcess);
    if (!printed.ok()) {
      return printed.error();
    }
    key = std::move(printed).value();
  }
  // Id and secret are replaced together, so the pair never mixes two sources.
  if (key) {
    connection.AccessKeyId = std::move(key->AccessKeyId);
    connection.AccessKeySecret = std::move(key->AccessKeySecret);
  }
  // Read from the connection, since key's strings were moved from and a settings key never passed
  // through key.
  RememberSecret(connection.AccessKeySecret);
  return {};
}

}  // namespace cirrun::api
