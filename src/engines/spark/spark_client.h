// The Spark engine client: parses a Spark command line and runs its action
// against the service.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/spark/spark_submit.h"

namespace cirrun::engines::spark {

class CirrunSparkClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunSparkClient(BaseClient base) : BaseClient(std::move(base)) {}

  Error CancelJobRun() override;
  Error DetailWorkspace() override;
  std::string GetAction() override;
  std::string GetHelp() override;
  Error GetJobRun() override;
  Error GetJobRunState() override;
  void InitSubmit() override;
  Error ListJobRuns() override;
  Error ParseArgs(const std::vector<std::string>& args) override;
  Error SubmitAndPoll() override;
  Error Valid() override;

  /// Prints the latest client version the service knows.
  Error GetClientVersion();

  /// The parsed command line.
  const SparkSubmit& Submit() const { return SparkSubmit_; }

 private:
  spark::SparkSubmit SparkSubmit_;
};

}  // namespace cirrun::engines::spark
