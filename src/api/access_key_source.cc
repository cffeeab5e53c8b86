// Choosing where the run's access key comes from.
#include "api/access_key_source.h"

#include <string_view>

#include "api/credential_process.h"
#include "common/environment.h"
#include "common/known_secrets.h"
#include "mlog/log.h"

namespace cirrun::api {

namespace {

// An empty variable counts as unset, as a CI system leaves one it could
// not fill.
std::string_view Variable(const char* name) {
  const char* value = EnvironmentValue(name);
  return value != nullptr ? value : "";
}

}  // namespace

Error TakeAccessKey(CirrunConnection& connection) {
  const std::string_view id = Variable("CIRRUN_ACCESS_KEY_ID");
  const std::string_view secret = Variable("CIRRUN_ACCESS_KEY_SECRET");
  if (!id.empty() || !secret.empty()) {
    if (id.empty() || secret.empty()) {
      return Error(
          "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must be set "
          "together");
    }
    mlog::Infof("access key from the environment");
    connection.AccessKeyId = id;
    connection.AccessKeySecret = secret;
  } else if (!connection.CredentialProcess.empty()) {
    mlog::Infof("access key from the credential process");
    Result<AccessKey> key = RunCredentialProcess(connection.CredentialProcess);
    if (!key.ok()) {
      return key.error();
    }
    connection.AccessKeyId = std::move(key.value().AccessKeyId);
    connection.AccessKeySecret = std::move(key.value().AccessKeySecret);
  }
  RememberSecret(connection.AccessKeySecret);
  return {};
}

}  // namespace cirrun::api
