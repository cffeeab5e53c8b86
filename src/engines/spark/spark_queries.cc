// The Spark engine's two query calls.
#include "engines/spark/spark_queries.h"

namespace cirrun::engines::spark {

// The three numbers travel as decimal text, so From 0 is sent as "0", not left out. The cancel
// pointer is handed on as given, null by default.
Result<std::string> FetchLogPage(api::Client& client,
                                 const datas::SparkLogRequest& request,
                                 const std::atomic<bool>* cancel) {
  return client.QueryApi("GetSparkLog",
                         {{"pod", request.PodName},
                          {"from", std::to_string(request.From)},
                          {"page", std::to_string(request.Page)},
                          {"size", std::to_string(request.Size)}},
                         cancel);
}

// Takes no cancel flag, unlike the log call. The view is copied explicitly because a string_view
// does not convert to std::string by itself.
Result<std::string> FetchClientVersion(api::Client& client,
                                       std::string_view version) {
  return client.QueryApi("GetClientVersion",
                         {{"version", std::string(version)}});
}

}  // namespace cirrun::engines::spark
