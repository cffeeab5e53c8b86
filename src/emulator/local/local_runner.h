// Job runs executed as local processes: at most a set number alive at
// once, the rest queued; each reaped when it exits, killed as a whole
// process group, and none left behind when the runner stops.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "emulator/local/process_spawn.h"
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
  /// How long a killed process group has between SIGTERM and SIGKILL.
  std::chrono::milliseconds kill_grace{10'000};
  /// When set, called by the supervising thread, with no lock of the runner
  /// held, after runs ended (and queued ones started) by themselves.
  std::function<void()> changed;
};

/// Thread-safe. One supervising thread starts queued runs as slots free
/// and reaps the processes; it lives as long as the runner. The runner
/// makes its process a child subreaper and reaps every child that exits:
/// it must be the only part of the process that starts children.
class LocalRunner {
 public:
  /// `clock` gives the start and end times and must outlive the runner.
  LocalRunner(RunnerSettings settings, const Clock& clock);
  /// Stops every run (StopAll).
  ~LocalRunner();
  LocalRunner(const LocalRunner&) = delete;
  LocalRunner& operator=(const LocalRunner&) = delete;

  /// Queues a run under a new `id`; it starts as soon as fewer than
  /// `max_running` processes are alive. Its program is looked up on the
  /// PATH of `launch.env`; a program that is not there ends the run FAILED
  /// with "<program> not found".
  void Submit(const std::string& id, ProcessLaunch launch);

  /// The run's status, or nothing for an unknown id.
  std::optional<LocalRunStatus> Status(std::string_view id) const;

  /// Ends a run: a queued one at once, a running one by SIGTERM to its
  /// process group, then SIGKILL once the grace has passed. It ends KILLED.
  /// A run that has ended stays as it is.
  void Kill(std::string_view id);

  /// Kills every queued and running run as Kill does, waits until their
  /// processes are reaped (at most the grace and a little more) and stops
  /// the supervising thread. Later submissions end KILLED unstarted.
  void StopAll();

 private:
  struct Run {
    ProcessLaunch launch;
    LocalRunStatus status;
    pid_t pid = -1;
    bool kill_requested = false;
  };
  struct GroupKill {
    pid_t group = -1;
    std::chrono::steady_clock::time_point deadline;
  };

  void Supervise();
  // The following expect mutex_ held.
  void StartQueued();
  void Start(Run& run);
  // Returns whether a run ended.
  bool ReapExited();
  void Finish(Run& run, int wait_status);
  void EscalateKills();
  void Terminate(std::string_view id, Run& run);
  void TerminateGroup(pid_t group);

  const RunnerSettings settings_;
  const Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Run, std::less<>> runs_;
  std::deque<std::string> queue_;
  std::vector<GroupKill> group_kills_;   // groups sent SIGTERM, not yet gone
  std::vector<pid_t> lingering_groups_;  // members alive after their leader
  size_t running_ = 0;
  bool stopping_ = false;
  std::thread supervisor_;
};

}  // namespace cirrun::emulator
