// An engine client whose commands are all the job-run commands Spark and
// Ray share.
#pragma once

#include "engines/job_run_commands.h"
#include "engines/list_command.h"
#include "engines/workspace_view.h"

namespace cirrun::engines {

/// `Client` (an EngineClient) with its submit, detail, state, kill, list
/// and workspace view: `E` (a JobRunEngine) says how its runs go on the
/// wire, `List` (a ListView) how they are listed, and `kData` names the
/// member of the parsed command line a submit sends.
template <class Client, JobRunEngine E, ListView List, auto kData>
class JobRunClient : public Client {
 public:
  using Client::Client;

  Error SubmitAndPoll() final {
    return SubmitJobRun<E>(*this, this->Submit().*kData);
  }
  Error GetJobRun() final {
    return ShowJobRun<E>(*this, this->Submit().TargetJrId);
  }
  Error GetJobRunState() final {
    return ShowJobRunState<E>(*this, this->Submit().TargetJrId);
  }
  Error CancelJobRun() final {
    return KillJobRuns<E>(*this, this->Submit().TargetJrId);
  }
  Error ListJobRuns() final {
    return ListAndPrint<List>(*this, this->Submit().MaxResults);
  }
  Error DetailWorkspace() final { return ShowWorkspaceDetail(*this); }
};

}  // namespace cirrun::engines
