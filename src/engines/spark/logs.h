// The driver-log view: prints the tail of a job run's driver log and
// optionally follows it.
#pragma once

#include "common/error.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_submit.h"

namespace cirrun::engines::spark {

class Logs {
 public:
  /// Takes the pod ("<id>-driver"), tail and follow settings of `submit`.
  void Init(CirrunSparkClient& util, const SparkSubmit& submit);
  /// Prints the log; fails only when the length request fails.
  Error Run();
};

}  // namespace cirrun::engines::spark
