// The queue, the output pump, the reaping and the tree kills of local job
// runs.
#include "emulator/local/local_runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emulator/local/process_tree.h"

namespace cirrun::emulator {
namespace {

// How long the supervisor waits for output or an end before it looks at
// the queue, the kills and the stop: short against a job's life, long
// enough to cost nothing.
constexpr std::chrono::milliseconds kTick{20};
// What a stop waits beyond the grace for killed processes to be reaped;
// past it the runner gives up rather than hang the emulator's exit.
constexpr std::chrono::milliseconds kReapAfterKill{5'000};
// Where a program is looked up when the job's environment has no PATH, as
// execvp does.
constexpr std::string_view kDefaultPath = "/bin:/usr/bin";
constexpr size_t kReadChunk = 64 * 1024;
// Output moved per run and pass, so that one flood does not starve the
// others; a run that ended is drained whole (up to a bound the pipe's own
// size keeps far off, unless something it left keeps writing).
constexpr size_t kPumpPerPass = 4 * 1024 * 1024;
constexpr size_t kDrainAtEnd = 64 * 1024 * 1024;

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

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Moves up to `limit` bytes from `fd` to `output`; closes both at the end
// of the pipe.
void Drain(int& fd, RunOutput& output, size_t limit, std::string& buffer) {
  size_t moved = 0;
  while (fd >= 0 && moved < limit) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return;  // nothing more for now
    }
    if (got == 0) {
      CloseFd(fd);
      output.Close();
      return;
    }
    output.Append(std::string_view(buffer.data(), static_cast<size_t>(got)));
    moved += static_cast<size_t>(got);
  }
}

// The keeper's one record: the leader's wait status, or the end of the
// pipe (which is then closed).
std::optional<int> ReadLeaderStatus(int& fd) {
  int wait_status = 0;
  while (fd >= 0) {
    const ssize_t got = ::read(fd, &wait_status, sizeof(wait_status));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got == static_cast<ssize_t>(sizeof(wait_status))) {
      return wait_status;
    }
    if (got < 0 && errno == EAGAIN) {
      return std::nullopt;
    }
    CloseFd(fd);
  }
  return std::nullopt;
}

}  // namespace

LocalRunner::LocalRunner(RunnerSettings settings, const Clock& clock)
    : settings_(settings), clock_(clock) {
  // Each run's keeper is the subreaper of its processes; should a keeper
  // itself be killed, what it kept comes back here instead of to init, so
  // that the stop still ends it.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // A job runs as the emulator's user, who may trace that user's
  // processes: without this it could read the access key's secret from
  // the emulator's memory. Its children become traceable again at exec.
  ::prctl(PR_SET_DUMPABLE, 0);
  supervisor_ = std::thread([this] { Supervise(); });
}

LocalRunner::~LocalRunner() { StopAll(); }

void LocalRunner::Submit(const std::string& id, ProcessLaunch launch,
                         std::shared_ptr<RunOutput> output) {
  std::lock_guard lock(mutex_);
  Run& run = runs_[id];
  run.launch = std::move(launch);
  run.output = std::move(output);
  if (stopping_) {
    run.status = {.state = LocalRunState::kKilled, .ended = clock_.Now()};
    run.output->Close();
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
    if (stopping_) {
      return;
    }
    stopping_ = true;
    for (auto& [id, run] : runs_) {
      Terminate(id, run);
    }
    TerminateOrphans();
  }
  if (supervisor_.joinable()) {
    supervisor_.join();
  }
  // Anything a keeper that was itself killed left behind came back here.
  SignalDescendants(::getpid(), SIGKILL);
  std::lock_guard lock(mutex_);
  for (auto& [id, run] : runs_) {
    CloseFd(run.status_fd);
    CloseFd(run.output_fd);
    run.output->Close();
  }
}

void LocalRunner::Supervise() {
  std::string buffer(kReadChunk, '\0');
  std::optional<std::chrono::steady_clock::time_point> give_up;
  std::vector<Watch> watches;
  while (true) {
    watches.clear();
    {
      std::lock_guard lock(mutex_);
      ReapExited();
      EscalateKills();
      if (stopping_) {
        const auto now = std::chrono::steady_clock::now();
        if (Settled()) {
          break;
        }
        if (!give_up) {
          give_up = now + settings_.kill_grace + kReapAfterKill;
        } else if (now >= *give_up) {
          break;
        }
      }
      for (auto& [id, run] : runs_) {
        if (run.status_fd >= 0 || run.output_fd >= 0) {
          watches.push_back({.run = &run,
                             .status_fd = run.status_fd,
                             .output_fd = run.output_fd});
        }
      }
    }
    Pump(watches, buffer);
    bool ended = false;
    {
      std::lock_guard lock(mutex_);
      ended = Apply(watches);
    }
    if (ended && settings_.changed) {
      settings_.changed();
    }
  }
}

// Outside the lock: waits for output or an end, then reads the leaders'
// statuses before the output, so that a run that ended has all it wrote
// in its log before it counts as ended.
void LocalRunner::Pump(std::vector<Watch>& watches, std::string& buffer) const {
  std::vector<pollfd> polled;
  for (const Watch& watch : watches) {
    for (int fd : {watch.status_fd, watch.output_fd}) {
      if (fd >= 0) {
        polled.push_back({.fd = fd, .events = POLLIN, .revents = 0});
      }
    }
  }
  ::poll(polled.data(), polled.size(), static_cast<int>(kTick.count()));
  for (Watch& watch : watches) {
    watch.leader_status = ReadLeaderStatus(watch.status_fd);
    Drain(watch.output_fd, *watch.run->output,
          watch.leader_status ? kDrainAtEnd : kPumpPerPass, buffer);
  }
}

bool LocalRunner::Apply(std::vector<Watch>& watches) {
  bool freed = false;
  for (Watch& watch : watches) {
    Run& run = *watch.run;
    run.status_fd = watch.status_fd;
    run.output_fd = watch.output_fd;
    if (run.status.state != LocalRunState::kRunning) {
      continue;
    }
    // A keeper that died before its leader leaves its own status.
    const std::optional<int> ended = watch.leader_status ? watch.leader_status
                                     : run.status_fd < 0 ? run.keeper_status
                                                         : std::nullopt;
    if (ended) {
      Finish(run, *ended);
      freed = true;
    }
  }
  if (freed && !stopping_) {
    StartQueued();
  }
  return freed;
}

bool LocalRunner::Settled() const {
  return std::all_of(runs_.begin(), runs_.end(), [](const auto& entry) {
    const Run& run = entry.second;
    return run.keeper < 0 && run.status_fd < 0 && run.output_fd < 0;
  });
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
    run.output->Close();
    return;
  }
  Result<KeptProcess> kept = SpawnKept(*program, run.launch);
  if (!kept.ok()) {
    run.status = {.state = LocalRunState::kFailed,
                  .ended = clock_.Now(),
                  .reason = kept.error().message()};
    run.output->Close();
    return;
  }
  run.keeper = kept.value().keeper;
  run.status_fd = kept.value().status_fd;
  run.output_fd = kept.value().output_fd;
  run.status = {.state = LocalRunState::kRunning, .started = clock_.Now()};
  ++running_;
}

// Reaps every exited child: the keepers, those that failed to start, and
// whatever a killed keeper left behind.
void LocalRunner::ReapExited() {
  int wait_status = 0;
  pid_t pid = 0;
  while ((pid = ::waitpid(-1, &wait_status, WNOHANG)) > 0) {
    for (auto& [id, run] : runs_) {
      if (run.keeper == pid) {
        run.keeper = -1;
        run.keeper_status = wait_status;
      }
    }
  }
}

void LocalRunner::Finish(Run& run, int wait_status) {
  --running_;
  run.status.ended = clock_.Now();
  if (run.kill_requested) {
    run.status.state = LocalRunState::kKilled;
  } else if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) {
    run.status.state = LocalRunState::kSucceeded;
  } else {
    run.status.state = LocalRunState::kFailed;
    run.status.reason = ExitReason(wait_status, run.output->path());
  }
}

// A tree is followed until its keeper is gone, which it is only once no
// process of the run is left: the leader may exit on SIGTERM while a child
// it started ignores the signal.
void LocalRunner::EscalateKills() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(tree_kills_, [&](const TreeKill& kill) {
    const bool gone = std::none_of(
        runs_.begin(), runs_.end(),
        [&](const auto& entry) { return entry.second.keeper == kill.keeper; });
    if (!gone && now >= kill.deadline) {
      SignalDescendants(kill.keeper, SIGKILL);
    }
    return gone;
  });
}

void LocalRunner::Terminate(std::string_view id, Run& run) {
  if (run.status.state == LocalRunState::kQueued) {
    std::erase(queue_, id);
    run.kill_requested = true;
    run.status = {.state = LocalRunState::kKilled, .ended = clock_.Now()};
    run.output->Close();
    return;
  }
  // A run that ended keeps its state, but what it left running in the
  // background goes too.
  if (run.keeper > 0 && !run.kill_requested) {
    run.kill_requested = true;
    TerminateTree(run.keeper);
  }
}

// A keeper killed from outside leaves its processes to this one, outside
// every tree a kill follows: without their own SIGTERM they would hold the
// stop until it gives up on them.
void LocalRunner::TerminateOrphans() {
  std::set<pid_t> kept;
  for (const auto& [id, run] : runs_) {
    if (run.keeper > 0) {
      kept.insert(run.keeper);
      const std::vector<pid_t> tree = DescendantsOf(run.keeper);
      kept.insert(tree.begin(), tree.end());
    }
  }
  for (const pid_t pid : DescendantsOf(::getpid())) {
    if (!kept.contains(pid)) {
      ::kill(pid, SIGTERM);
    }
  }
}

void LocalRunner::TerminateTree(pid_t keeper) {
  SignalDescendants(keeper, SIGTERM);
  tree_kills_.push_back(
      {.keeper = keeper,
       .deadline = std::chrono::steady_clock::now() + settings_.kill_grace});
}

}  // namespace cirrun::emulator
