// An engine whose commands are not part of this build yet: it answers with
// its usage block and action, and every operation fails saying so.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"

namespace cirrun::engines {

// Stands in for an engine behind the common client interface: the operations that return an Error
// all go through NotBuilt, so they fail alike without sending anything, while the help text and
// the action still work.
class UnbuiltEngineClient : public BaseClient, public CirrunClientInterface {
 public:
  UnbuiltEngineClient(BaseClient base, std::string_view engine,
                      std::string_view usage)
      : BaseClient(std::move(base)), engine_(engine), usage_(usage) {}

  Error CancelJobRun() override { return NotBuilt(); }
  Error DetailWorkspace() override { return NotBuilt(); }
  // Empty until InitSubmit has run, as nothing else sets the action.
  std::string GetAction() override { return action_; }
  std::string GetHelp() override { return std::string(usage_); }
  Error GetJobRun() override { return NotBuilt(); }
  Error GetJobRunState() override { return NotBuilt(); }
  void InitSubmit() override { action_ = kActionSubmit; }
  Error ListJobRuns() override { return NotBuilt(); }
  // The arguments are not read, so the action stays as it was.
  Error ParseArgs(const std::vector<std::string>&) override {
    return NotBuilt();
  }
  Error SubmitAndPoll() override { return NotBuilt(); }
  Error Valid() override { return NotBuilt(); }

 private:
  // With engine_ "demo" the text is "the demo engine is not available in this build".
  Error NotBuilt() const {
    return Error("the " + std::string(engine_) +
                 " engine is not available in this build");
  }

  // Both views refer to the caller's characters, which must outlive this client.
  std::string_view engine_;
  std::string_view usage_;
  std::string action_;
};

}  // namespace cirrun::engines
