// Job runs executed for real (--run-jobs): submissions checked and turned
// into local processes inside one folder, their states and their output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "common/error.h"
#include "emulator/local/job_launch.h"
#include "emulator/local/local_runner.h"
#include "emulator/local/run_output.h"
#include "emulator/model/clock.h"
#include "emulator/model/driver_log.h"
#include "emulator/model/run_snapshot.h"

namespace cirrun::emulator {

struct LocalJobsSettings {
  std::filesystem::path root;  // canonical: every path is relative to it
  RunnerSettings runner;
  /// A run's output beyond this is dropped, after a line that says so.
  int64_t max_output_bytes = kDefaultMaxOutputBytes;
};

/// Not thread-safe: the caller serialises access (the runner inside keeps
/// its processes going on its own).
class LocalJobs {
 public:
  /// Every run inherits the emulator's environment except the variables
  /// whose value holds `secret`. Spark applications run through
  /// $SPARK_HOME/bin/spark-submit when SPARK_HOME is set and that file is
  /// executable at submission.
  LocalJobs(LocalJobsSettings settings, std::string_view secret,
            const Clock& clock);

  /// Checks a submission that will run as `id`; the error is the refusal
  /// to answer with, and nothing is started.
  Result<LaunchPlan> Plan(const std::string& id,
                          const datas::SparkSubmitData& data) const;
  Result<LaunchPlan> Plan(const std::string& id,
                          const datas::RaySubmitData& data) const;

  /// Prepares the run's folder, root/.runs/<id>/, which holds the copied
  /// files and is the run's working directory, and its output file beside
  /// it, root/.runs/<id>.log, so that no copy can take its place; then
  /// queues the run. Fails, starting nothing, when either cannot be made.
  Error Start(const std::string& id, const LaunchPlan& plan);

  /// The run as its process shows it: PENDING while queued, RUNNING, then
  /// SUCCEEDED, FAILED with the runner's reason, or KILLED.
  RunSnapshot Snapshot(std::string_view id) const;

  /// Ends the run (LocalRunner::Kill).
  void Kill(std::string_view id);

  /// Makes the output a run of an earlier emulator left in its place the
  /// run's driver log again; a run without one keeps an empty log.
  void Reopen(const std::string& id);

  /// A driver-log page of the run's output, lines as written so far.
  std::string LogPage(std::string_view id, const PageRequest& request);

 private:
  std::filesystem::path RunDir(std::string_view id) const;
  std::optional<std::string> SparkSubmit() const;

  const LocalJobsSettings settings_;
  const std::vector<std::string> inherited_env_;
  const std::filesystem::path spark_home_;  // absolute, or empty
  std::map<std::string, std::shared_ptr<RunOutput>, std::less<>> outputs_;
  LocalRunner runner_;  // last: stops its processes before the rest goes
};

}  // namespace cirrun::emulator
