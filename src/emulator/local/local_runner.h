// Job runs executed as local processes: at most a set number alive at
// once, the rest queued; their output pumped into their logs; each killed
// with every process it started, and none left behind when the runner
// stops.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emulator/local/process_spawn.h"
#include "emulator/local/run_output.h"
#include "emulator/model/clock.h"

namespace cirrun::emulator {

enum class LocalRunState { kQueued, kRunning, kSucceeded, kFailed, kKilled };

/// A local run as its process shows it.
struct LocalRunStatus {
  LocalRunState state = LocalRunState::kQueued;
  std::optional<TimePoint> started;
  std::optional<TimePoint> ended;
  /// Why a run failed: "exit status N" or "signal N", then ": " and the
  /// last line of its output when there is one; or "<program> not found",
  /// or why it could not be started.
  std::string reason;
};

struct RunnerSettings {
  size_t max_running = 1;  // processes alive at once; at least 1
  /// How long killed processes have between SIGTERM and SIGKILL.
  std::chrono::milliseconds kill_grace{10'000};
  /// When set, called by the supervising thread, with no lock of the runner
  /// held, after runs ended (and queued ones started) by themselves.
  std::function<void()> changed;
};

/// Thread-safe. One supervising thread starts queued runs as slots free,
/// moves their output into their RunOutput and follows their ends; it
/// lives as long as the runner. A run's processes are all descendants of
/// its keeper (process_spawn.h), however they detach, and a kill reaches
/// each of them. The runner makes its process a child subreaper and reaps
/// every child that exits: it must be the only part of the process that
/// starts children.
class LocalRunner {
 public:
  /// `clock` gives the start and end times and must outlive the runner.
  LocalRunner(RunnerSettings settings, const Clock& clock);
  /// Stops every run (StopAll).
  ~LocalRunner();
  LocalRunner(const LocalRunner&) = delete;
  LocalRunner& operator=(const LocalRunner&) = delete;

  /// Queues a run under a new `id`; it starts as soon as fewer than
  /// `max_running` processes are alive, and what it writes goes to
  /// `output`, which is closed once every process that could write to it
  /// has ended. Its program is looked up on the PATH of `launch.env`; a
  /// program that is not there ends the run FAILED with "<program> not
  /// found".
  void Submit(const std::string& id, ProcessLaunch launch,
              std::shared_ptr<RunOutput> output);

  /// The run's status, or nothing for an unknown id. A run has ended only
  /// once what its process wrote is in its output.
  std::optional<LocalRunStatus> Status(std::string_view id) const;

  /// Ends a run: a queued one at once, a running one by SIGTERM to every
  /// process it started, then SIGKILL to those left once the grace has
  /// passed. It ends KILLED. A run that has ended keeps its state; what it
  /// left running goes as from a running one.
  void Kill(std::string_view id);

  /// Kills every run as Kill does, waits until their processes are reaped (at
  /// most the grace and a little more) and stops the supervising thread.
  /// Later submissions end KILLED unstarted.
  void StopAll();

 private:
  struct Run {
    ProcessLaunch launch;
    std::shared_ptr<RunOutput> output;
    LocalRunStatus status;
    pid_t keeper = -1;  // until it is reaped
    std::optional<int> keeper_status;
    int status_fd = -1;  // the following are the supervisor's
    int output_fd = -1;
    bool kill_requested = false;
  };
  struct TreeKill {
    pid_t keeper = -1;
    std::chrono::steady_clock::time_point deadline;
  };
  // What the supervisor reads of one run outside the lock.
  struct Watch {
    Run* run = nullptr;
    int status_fd = -1;
    int output_fd = -1;
    std::optional<int> leader_status;
  };

  void Supervise();
  void Pump(std::vector<Watch>& watches, std::string& buffer) const;
  // The following expect mutex_ held.
  bool Settled() const;
  // Returns whether a run ended.
  bool Apply(std::vector<Watch>& watches);
  void StartQueued();
  void Start(Run& run);
  void ReapExited();
  void Finish(Run& run, int wait_status);
  void EscalateKills();
  void Terminate(std::string_view id, Run& run);
  void TerminateTree(pid_t keeper);
  // SIGTERM to this process's descendants outside every live keeper's tree.
  void TerminateOrphans();

  const RunnerSettings settings_;
  const Clock& clock_;
  mutable std::mutex mutex_;
  std::map<std::string, Run, std::less<>> runs_;
  std::deque<std::string> queue_;
  std::vector<TreeKill> tree_kills_;  // sent SIGTERM, keeper not yet gone
  size_t running_ = 0;
  bool stopping_ = false;
  std::thread supervisor_;
};

}  // namespace cirrun::emulator
