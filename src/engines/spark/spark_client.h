// The Spark engine client: parses a Spark command line and runs its action
// against the service: the job-run commands it shares with Ray, the client
// version and the driver log.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/commands/job_run_shown.h"
#include "engines/outcome.h"
#include "engines/spark/spark_submit.h"

namespace cirrun::engines::spark {

class CirrunSparkClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunSparkClient(BaseClient base);

  std::string GetAction() override { return submit_.Action; }
  std::string GetHelp() override;
  void InitSubmit() override { submit_ = NewSparkSubmit(); }
  Error ParseArgs(const std::vector<std::string>& args) override;
  Error Valid() override;

  /// With --wait and -f, follows the new run's driver log from its first
  /// line until the run ends; any other --wait is the shared one.
  Result<Outcome> SubmitAndPoll() override;
  Result<Outcome> GetJobRun() override;
  Result<Outcome> GetJobRunState() override;
  Result<Outcome> CancelJobRun() override;
  Result<Outcome> ListJobRuns() override;
  Result<Outcome> DetailWorkspace() override;
  /// Prints the tail of the driver log --logs names and, with -f or
  /// --wait, follows it.
  Result<Outcome> ShowDriverLogs() override;
  /// Prints the latest client version the service knows.
  Result<Outcome> GetClientVersion() override;

  /// The parsed command line.
  const SparkSubmit& Submit() const { return submit_; }

 private:
  // The driver-log view of the run `shown` names (from its first line after
  // a submit); with --wait it follows the log until the run ends, and the
  // outcome is the shown action's, then the wait's.
  Result<Outcome> ViewDriverLog(JobRunShown shown);

  SparkSubmit submit_;
};

}  // namespace cirrun::engines::spark
