// The Spark engine client: parses a Spark command line and runs its action
// against the service: the job-run commands it shares with Ray, the client
// version and (through Logs) the driver log.
#pragma once

#include "common/error.h"
#include "engines/engine_client.h"
#include "engines/job_run_client.h"
#include "engines/spark/spark_job_runs.h"
#include "engines/spark/spark_submit.h"
#include "engines/spark/spark_usage.h"

namespace cirrun::engines::spark {

class CirrunSparkClient
    : public JobRunClient<
          EngineClient<SparkSubmit, ParseSparkArgs, ValidSparkSubmit,
                       kSparkUsage, NewSparkSubmit>,
          SparkJobRuns> {
 public:
  using JobRunClient::JobRunClient;

  /// Prints the latest client version the service knows.
  Error GetClientVersion();

  /// A submit with --wait and -f follows the new run's driver log from its
  /// first line until the run ends; any other wait is the shared one.
  Result<int> WaitForEnd() override;
};

}  // namespace cirrun::engines::spark
