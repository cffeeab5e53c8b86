// Masking the credentials of the spark engine's records.
#include "engines/spark/spark_masking.h"

#include <array>
#include <string>
#include <string_view>

#include "common/mask.h"

namespace cirrun::engines::spark {

namespace {

// Options whose values are credentials; the parser keeps them in Params
// under their own names.
constexpr std::array<std::string_view, 2> kCredentialParams = {
    "--token", "--qvs-secret-key"};

}  // namespace

datas::SparkSubmitData MaskSecrets(const datas::SparkSubmitData& data) {
  datas::SparkSubmitData masked = data;
  if (!masked.Params) {
    return masked;
  }
  for (std::string_view key : kCredentialParams) {
    auto entry = masked.Params->find(std::string(key));
    if (entry != masked.Params->end()) {
      entry->second = kSecretMask;
    }
  }
  return masked;
}

datas::StartJobRunRequest MaskSecrets(
    const datas::StartJobRunRequest& request) {
  datas::StartJobRunRequest masked = request;
  masked.AccessKeySecret = kSecretMask;
  masked.SparkSubmitData = MaskSecrets(request.SparkSubmitData);
  return masked;
}

datas::DetailWorkspaceResponse MaskSecrets(
    const datas::DetailWorkspaceResponse& reply) {
  datas::DetailWorkspaceResponse masked = reply;
  masked.Data.SparkPassword = kSecretMask;
  return masked;
}

}  // namespace cirrun::engines::spark
