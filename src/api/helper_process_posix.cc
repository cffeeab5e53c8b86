// Running a helper program on POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

#include "api/helper_process.h"
#include "api/small_file_open.h"

extern char** environ;

namespace cirrun::api {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

// What the helper starts with: the signals this process ignores (a broken
// pipe, say) back to their defaults, nothing blocked, and a process group of
// its own, so that a time-out ends every process it started, not only the
// first.
class SpawnSetup {
 public:
  explicit SpawnSetup(int output_fd) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null",
                                       O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO);
    ::posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
      sigaddset(&defaults, signal);
    }
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    ::posix_spawnattr_setflags(
        &attributes_,
        static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                           POSIX_SPAWN_SETPGROUP));
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The helper's process group while it runs, for the signal handler below.
volatile sig_atomic_t helper_group = 0;

// Ends the helper's group, then lets the signal end this process as it
// would have: an interrupt must not leave the helper running on its own,
// and in a group of its own the terminal's Ctrl-C does not reach it.
extern "C" void EndHelperThenDie(int signal) {
  if (helper_group > 0) {
    ::kill(-static_cast<pid_t>(helper_group), SIGKILL);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

// Routes the signals that end this process through EndHelperThenDie while
// it lives; a signal this process ignores stays ignored.
class HelperSignals {
 public:
  explicit HelperSignals(pid_t group) {
    helper_group = static_cast<sig_atomic_t>(group);
    struct sigaction action {};
    action.sa_handler = EndHelperThenDie;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i) {
      ::sigaction(kSignals[i], nullptr, &saved_[i]);
      if (saved_[i].sa_handler != SIG_IGN) {
        ::sigaction(kSignals[i], &action, nullptr);
      }
    }
  }
  ~HelperSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) {
      ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    helper_group = 0;
  }
  HelperSignals(const HelperSignals&) = delete;
  HelperSignals& operator=(const HelperSignals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> saved_{};
};

int ExitStatusOf(int wait_status) {
  if (WIFSIGNALED(wait_status)) {
    return 128 + WTERMSIG(wait_status);
  }
  return WEXITSTATUS(wait_status);
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the helper's output until it closes it, the deadline passes or the
// output grows past `limit`; returns how the reading ended.
HelperRun::End ReadOutput(int fd, Clock::time_point deadline, size_t limit,
                          std::string& output) {
  char buffer[4096];
  while (true) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const int polled = ::poll(&ready, 1, RemainingMs(deadline));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return HelperRun::End::kTimedOut;
    }
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return HelperRun::End::kExited;
    }
    output.append(buffer, static_cast<size_t>(count));
    if (output.size() > limit) {
      return HelperRun::End::kTooMuchOutput;
    }
  }
}

// Waits for the helper's end until the deadline; its wait status, or
// nothing when it is still running.
std::optional<int> WaitUntil(pid_t pid, Clock::time_point deadline) {
  // It closed its output, so its end is near: a short poll costs little.
  constexpr auto kTick = std::chrono::milliseconds(5);
  while (true) {
    int status = 0;
    const pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      return status;
    }
    if (waited < 0 && errno != EINTR) {
      return 0;  // not ours to wait for any more
    }
    if (Clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(kTick);
  }
}

}  // namespace

Result<HelperRun> RunHelper(const std::vector<std::string>& words,
                            std::chrono::milliseconds limit,
                            size_t output_limit) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return Error(SystemReason(errno));
  }
  Fd read_end(pipe_fds[0]);
  Fd write_end(pipe_fds[1]);
  std::vector<char*> argv;
  for (const std::string& word : words) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point deadline = Clock::now() + limit;
  {
    const SpawnSetup setup(write_end.get());
    if (const int failed =
            ::posix_spawnp(&pid, argv[0], setup.actions(), setup.attributes(),
                           argv.data(), environ);
        failed != 0) {
      return Error(SystemReason(failed));
    }
  }
  write_end.Close();
  const HelperSignals signals(pid);
  HelperRun run;
  run.end = ReadOutput(read_end.get(), deadline, output_limit, run.output);
  read_end.Close();
  if (run.end == HelperRun::End::kExited) {
    if (std::optional<int> status = WaitUntil(pid, deadline)) {
      run.exit_status = ExitStatusOf(*status);
      return run;
    }
    run.end = HelperRun::End::kTimedOut;
  }
  // The group ends what the helper started; the helper itself, too, in
  // case it left the group.
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

}  // namespace cirrun::api
