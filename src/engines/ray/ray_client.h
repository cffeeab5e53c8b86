// The ray engine client: parses a Ray command line and runs its action
// against the service, every action a job-run command it shares with Spark.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/outcome.h"
#include "engines/ray/ray_submit.h"

namespace cirrun::engines::ray {

class CirrunRayClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunRayClient(BaseClient base);

  std::string GetAction() override { return submit_.Action; }
  std::string GetHelp() override;
  void InitSubmit() override { submit_ = RaySubmit(); }
  Error ParseArgs(const std::vector<std::string>& args) override;
  Error Valid() override;
  const ScriptOptions& Script() const override { return submit_.Script; }

  Result<Outcome> SubmitAndPoll() override;
  Result<Outcome> GetJobRun() override;
  Result<Outcome> GetJobRunState() override;
  Result<Outcome> CancelJobRun() override;
  Result<Outcome> ListJobRuns() override;
  Result<Outcome> DetailWorkspace() override;

  /// The parsed command line.
  const RaySubmit& Submit() const { return submit_; }

 private:
  RaySubmit submit_;
};

}  // namespace cirrun::engines::ray
