// The ray engine client: parses a Ray command line and runs its action
// against the service.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/ray/ray_submit.h"

namespace cirrun::engines::ray {

class CirrunRayClient : public BaseClient, public CirrunClientInterface {
 public:
  explicit CirrunRayClient(BaseClient base) : BaseClient(std::move(base)) {}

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

  /// The parsed command line.
  const ray::RaySubmit& Submit() const { return RaySubmit_; }

 private:
  ray::RaySubmit RaySubmit_;
};

}  // namespace cirrun::engines::ray
