// An engine client whose commands are all the job-run commands Spark and
// Ray share.
#pragma once

#include "engines/job_run_commands.h"
#include "engines/job_runs_list.h"
#include "engines/listing_client.h"
#include "engines/workspace_view.h"

namespace cirrun::engines {

/// `Client` (an EngineClient) with its submit, detail, state, kill, list
/// and workspace view: `E` (a JobRunEngine) says how its runs go on the
/// wire and how they are listed. A submit sends the submission data of the
/// parsed command line.
template <class Client, JobRunEngine E>
class JobRunClient : public ListingClient<Client, JobRunsList<E>> {
 public:
  using ListingClient<Client, JobRunsList<E>>::ListingClient;

  Error SubmitAndPoll() final {
    return SubmitJobRun<E>(
        *this, SubmitDataIn<typename E::SubmitData>(this->Submit()));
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
  Error DetailWorkspace() final { return ShowWorkspaceDetail(*this); }
};

}  // namespace cirrun::engines
