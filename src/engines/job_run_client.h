// An engine client whose commands are all the job-run commands Spark and
// Ray share.
#pragma once

#include <optional>
#include <string>

#include "engines/commands/job_run_commands.h"
#include "engines/commands/job_runs_list.h"
#include "engines/commands/workspace_view.h"
#include "engines/listing_client.h"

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
    auto reply = SubmitJobRun<E>(
        *this, SubmitDataIn<typename E::SubmitData>(this->Submit()));
    if (!reply.ok()) {
      return reply.error();
    }
    waited_ = reply.value().Data.JobRunId;
    return {};
  }
  Error GetJobRun() final {
    return ShowJobRun<E>(*this, this->Submit().TargetJrId);
  }
  Error GetJobRunState() final {
    auto reply = ShowJobRunState<E>(*this, this->Submit().TargetJrId);
    if (!reply.ok()) {
      return reply.error();
    }
    waited_ = this->Submit().TargetJrId;
    shown_ = ReadingOf(reply.value());
    return {};
  }
  Error CancelJobRun() final {
    return KillJobRuns<E>(*this, this->Submit().TargetJrId);
  }
  Error DetailWorkspace() final { return ShowWorkspaceDetail(*this); }

  Result<int> WaitForEnd() override {
    if (!this->Submit().Script.wait || !waited_) {
      return 0;
    }
    return WaitForJobRunEnd<E>(*this, *waited_, shown_,
                               WaitTimeout(this->Submit().Script));
  }

 protected:
  /// The job run the action named: the new one of a submit, the one whose
  /// state was shown.
  const std::optional<std::string>& WaitedRun() const { return waited_; }

 private:
  std::optional<std::string> waited_;
  std::optional<RunReading> shown_;
};

}  // namespace cirrun::engines
