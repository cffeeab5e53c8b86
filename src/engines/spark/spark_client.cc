// What only the Spark engine client asks the service: the client version.
#include "engines/spark/spark_client.h"

#include "common/quoted_body.h"
#include "console/message.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_queries.h"
#include "mlog/log.h"

namespace cirrun::engines::spark {

Error CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  auto reply = FetchClientVersion(*Client, AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  console::Printf(kClientVersion, QuotedBody(reply.value()));
  return {};
}

}  // namespace cirrun::engines::spark
