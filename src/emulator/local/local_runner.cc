// The queue, the reaping and the group kills of local job runs.
#include "emulator/local/local_runner.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <utility>

#include "emulator/local/run_output.h"

namespace cirrun::emulator {
namespace {

// How often the supervisor looks for exited processes and expired graces:
// short against a job's life, long enough to cost nothing.
constexpr std::chrono::milliseconds kTick{20};
// What a stop waits beyond the grace for killed processes to be reaped;
// past it the runner gives up rather than hang the emulator's exit.
constexpr std::chrono::milliseconds kReapAfterKill{5'000};
// Where a program is looked up when the job's environment has no PATH, as
// execvp does.
constexpr std::string_view kDefaultPath = "/bin:/usr/bin";

std::string_view PathOf(const std::vector<std::string>& env) {
  for (const std::string& entry : env) {
    if (entry.starts_with("PATH=")) {
      return std::string_view(entry).substr(5);
    }
  }
  return kDefaultPath;
}

std::string ExitReason(int wait_status, const std::string& output_path) {
  std::string reason =
      WIFSIGNALED(wait_status)
          ? "signal " + std::to_string(WTERMSIG(wait_status))
          : "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (std::string last = LastOutputLine(output_path); !last.empty()) {
    reason += ": " + last;
  }
  return reason;
}

}  // namespace

LocalRunner::LocalRunner(RunnerSettings settings, const Clock& clock)
    : settings_(settings), clock_(clock) {
  // What a job leaves behind when its leader exits comes back to this
  // process instead of init, so that it is reaped here and a group whose
  // processes have all ended is really gone.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  supervisor_ = std::thread([this] { Supervise(); });
}

LocalRunner::~LocalRunner() { StopAll(); }

void LocalRunner::Submit(const std::string& id, ProcessLaunch launch) {
  std::lock_guard lock(mutex_);
  Run& run = runs_[id];
  run.launch = std::move(launch);
  if (stopping_) {
    run.status = {.state = LocalRunState::kKilled, .ended = clock_.Now()};
    return;
  }
  queue_.push_back(id);
  StartQueued();
}

std::optional<LocalRunStatus> LocalRunner::Status(std::string_view id) const {
  std::lock_guard lock(mutex_);
  const auto found = runs_.find(id);
  if (found == runs_.end()) {
    return std::nullopt;
  }
  return found->second.status;
}

void LocalRunner::Kill(std::string_view id) {
  std::lock_guard lock(mutex_);
  const auto found = runs_.find(id);
  if (found != runs_.end()) {
    Terminate(found->first, found->second);
  }
}

void LocalRunner::StopAll() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [id, run] : runs_) {
      Terminate(id, run);
    }
    // A job may leave processes behind in its group, started in the
    // background, after its own exit; they end with the emulator too.
    for (pid_t group : lingering_groups_) {
      if (::kill(-group, 0) == 0) {
        TerminateGroup(group);
      }
    }
    lingering_groups_.clear();
  }
  changed_.notify_all();
  if (supervisor_.joinable()) {
    supervisor_.join();
  }
}

void LocalRunner::Supervise() {
  std::unique_lock lock(mutex_);
  std::optional<std::chrono::steady_clock::time_point> give_up;
  while (true) {
    const bool ended = ReapExited();
    EscalateKills();
    if (ended && settings_.changed) {
      lock.unlock();
      settings_.changed();
      lock.lock();
    }
    if (stopping_) {
      if (running_ == 0 && group_kills_.empty()) {
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (!give_up) {
        give_up = now + settings_.kill_grace + kReapAfterKill;
      } else if (now >= *give_up) {
        break;
      }
    }
    changed_.wait_for(lock, kTick);
  }
}

void LocalRunner::StartQueued() {
  while (running_ < std::max<size_t>(settings_.max_running, 1) &&
         !queue_.empty()) {
    Run& run = runs_[queue_.front()];
    queue_.pop_front();
    Start(run);
  }
}

void LocalRunner::Start(Run& run) {
  const std::optional<std::string> program =
      FindProgram(run.launch.program, PathOf(run.launch.env));
  if (!program) {
    run.status = {.state = LocalRunState::kFailed,
                  .ended = clock_.Now(),
                  .reason = run.launch.program + " not found"};
    return;
  }
  Result<pid_t> pid = SpawnInOwnGroup(*program, run.launch);
  if (!pid.ok()) {
    run.status = {.state = LocalRunState::kFailed,
                  .ended = clock_.Now(),
                  .reason = pid.error().message()};
    return;
  }
  run.pid = pid.value();
  run.status = {.state = LocalRunState::kRunning, .started = clock_.Now()};
  ++running_;
}

// Reaps every exited child: the runs' leaders and whatever their jobs
// left behind.
bool LocalRunner::ReapExited() {
  bool freed = false;
  int wait_status = 0;
  pid_t pid = 0;
  while ((pid = ::waitpid(-1, &wait_status, WNOHANG)) > 0) {
    for (auto& [id, run] : runs_) {
      if (run.pid == pid && run.status.state == LocalRunState::kRunning) {
        Finish(run, wait_status);
        freed = true;
      }
    }
  }
  if (freed && !stopping_) {
    StartQueued();
  }
  return freed;
}

void LocalRunner::Finish(Run& run, int wait_status) {
  --running_;
  run.status.ended = clock_.Now();
  if (!run.kill_requested && ::kill(-run.pid, 0) == 0) {
    lingering_groups_.push_back(run.pid);
  }
  if (run.kill_requested) {
    run.status.state = LocalRunState::kKilled;
  } else if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
    run.status.state = LocalRunState::kSucceeded;
  } else {
    run.status.state = LocalRunState::kFailed;
    run.status.reason = ExitReason(wait_status, run.launch.output_path);
  }
}

// A group is followed until no process is left in it: the leader may exit
// on SIGTERM while a child it started ignores the signal.
void LocalRunner::EscalateKills() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(lingering_groups_,
                [](pid_t group) { return ::kill(-group, 0) != 0; });
  std::erase_if(group_kills_, [&](const GroupKill& kill) {
    if (::kill(-kill.group, 0) != 0) {
      return true;
    }
    if (now >= kill.deadline) {
      ::kill(-kill.group, SIGKILL);
      return true;
    }
    return false;
  });
}

void LocalRunner::Terminate(std::string_view id, Run& run) {
  if (run.status.state == LocalRunState::kQueued) {
    std::erase(queue_, id);
    run.kill_requested = true;
    run.status = {.state = LocalRunState::kKilled, .ended = clock_.Now()};
    return;
  }
  if (run.status.state != LocalRunState::kRunning || run.kill_requested) {
    return;
  }
  run.kill_requested = true;
  TerminateGroup(run.pid);
}

void LocalRunner::TerminateGroup(pid_t group) {
  ::kill(-group, SIGTERM);
  group_kills_.push_back(
      {.group = group,
       .deadline = std::chrono::steady_clock::now() + settings_.kill_grace});
}

}  // namespace cirrun::emulator
