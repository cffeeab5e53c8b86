// The Spark engine's two query calls: driver-log pages and the latest
// client version.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "api/client.h"
#include "api/datas/spark_log.h"
#include "common/error.h"

namespace cirrun::engines::spark {

/// One driver-log page (GetSparkLog) as received, unjudged: its caller
/// splits and interprets it. `cancel` abandons the request. Logs nothing.
Result<std::string> FetchLogPage(api::Client& client,
                                 const datas::SparkLogRequest& request,
                                 const std::atomic<bool>* cancel = nullptr);

/// The latest client version the service knows (GetClientVersion), as
/// received, unjudged. Logs nothing.
Result<std::string> FetchClientVersion(api::Client& client,
                                       std::string_view version);

}  // namespace cirrun::engines::spark
