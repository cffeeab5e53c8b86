// Masking the credentials of the spark engine's records.
#include "engines/spark/spark_masking.h"

#include <array>
#include <string>
#include <string_view>

#include "common/mask.h"
#include "engines/opts.h"

namespace cirrun::engines::spark {

// Works on a copy, so the caller's record keeps its real values and can still be sent. Params is
// optional and may be unset, hence the early return before it is dereferenced.
datas::SparkSubmitData MaskSecrets(const datas::SparkSubmitData& data) {
  datas::SparkSubmitData masked = data;
  if (!masked.Params) {
    return masked;
  }
  for (std::string_view key : kCredentialOptions) {
    // Looked up with find because operator[] would insert an option the user never gave.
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
  // The submission data can carry credentials of its own in Params, so masking AccessKeySecret
  // alone would not be enough.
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
