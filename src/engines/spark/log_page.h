// Splitting a driver-log page reply into its head (the meta object) and the
// page text.
#pragma once

#include <string>
#include <string_view>

#include "api/datas/spark_log.h"
#include "common/error.h"

namespace cirrun::engines::spark {

struct MetaLog {
  datas::SparkLogResponseMetaV1 meta;
  std::string page;  // the log lines of the reply
};

/// Splits a reply "<meta object>" + one separator character + page text.
/// The meta object ends at the first "}"; the separator is one UTF-8
/// character (one byte when the bytes there are not valid UTF-8). Prints
/// "meta: <meta text>" directly to standard output. Fails with the JSON
/// decoder's message when the meta text does not decode (no "}" at all
/// leaves it empty). Logs nothing.
Result<MetaLog> getMetaLog(std::string_view logs);

}  // namespace cirrun::engines::spark
