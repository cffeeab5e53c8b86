// Copies of the spark engine's records fit to be logged or shown: every
// credential they can carry replaced by the mask.
#pragma once

#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"

namespace cirrun::engines::spark {

/// `data` with the values of the Params entries "--token" and
/// "--qvs-secret-key" masked (when present, even when empty). The service
/// echoes Params back in its replies, so shown replies need this too.
datas::SparkSubmitData MaskSecrets(const datas::SparkSubmitData& data);

/// `request` with AccessKeySecret masked and its submission data masked as
/// above.
datas::StartJobRunRequest MaskSecrets(const datas::StartJobRunRequest& request);

/// `reply` with the workspace's SparkPassword masked.
datas::DetailWorkspaceResponse MaskSecrets(
    const datas::DetailWorkspaceResponse& reply);

}  // namespace cirrun::engines::spark
