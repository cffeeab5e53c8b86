// posix_spawn under a keeper: a forked child of ours that makes itself the
// subreaper of the job, so that nothing the job starts leaves its tree.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "emulator/local/process_spawn.h"

namespace cirrun::emulator {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::string Reason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Owns the two spawn objects so that every return path destroys them.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or the first error number.
  int Prepare(const ProcessLaunch& launch, int output_fd) {
    // The emulator blocks its stop signals in every thread, and a child
    // inherits the mask: without the reset a job could not be stopped.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    const int steps[] = {
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP |
                                                   POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF),
        posix_spawnattr_setpgroup(&attributes_, 0),
        posix_spawnattr_setsigmask(&attributes_, &none),
        posix_spawnattr_setsigdefault(&attributes_, &defaults),
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null",
                                         O_RDONLY, 0),
        posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO),
        posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO,
                                         STDERR_FILENO),
        // Whatever the emulator holds open (its listening socket above
        // all) never reaches a job, close-on-exec or not.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1),
        posix_spawn_file_actions_addchdir_np(&actions_,
                                             launch.working_dir.c_str()),
    };
    for (int step : steps) {
      if (step != 0) {
        return step;
      }
    }
    return 0;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Both ends close-on-exec; closed when left unclaimed.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    for (int fd : {read, write}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return read >= 0; }
  int Claim(int& end) { return std::exchange(end, -1); }
};

void WriteInt(int fd, int value) {
  while (::write(fd, &value, sizeof(value)) < 0 && errno == EINTR) {
  }
}

// The keeper, in the forked child of a threaded process: system calls only
// (posix_spawn allocates nothing), then it ends with _exit.
[[noreturn]] void Keep(const std::string& program_path, SpawnSetup& setup,
                       char* const* argv, char* const* envp, int status_fd,
                       int output_fd) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Out of the emulator's process group, so that a terminal's interrupt
  // reaches the emulator, which then ends the runs in order.
  ::setpgid(0, 0);
  ::signal(SIGPIPE, SIG_IGN);
  // The emulator's own standard streams may be a pipe that someone reads
  // to its end.
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    ::dup2(null, fd);
  }
  const unsigned low = static_cast<unsigned>(std::min(status_fd, output_fd));
  const unsigned high = static_cast<unsigned>(std::max(status_fd, output_fd));
  ::close_range(STDERR_FILENO + 1, low - 1, 0);
  ::close_range(low + 1, high - 1, 0);
  ::close_range(high + 1, ~0U, 0);
  pid_t job = -1;
  const int error = posix_spawn(&job, program_path.c_str(), setup.actions(),
                                setup.attributes(), argv, envp);
  WriteInt(status_fd, error);
  ::close(output_fd);
  if (error != 0) {
    ::_exit(127);
  }
  while (true) {
    int wait_status = 0;
    const pid_t pid = ::waitpid(-1, &wait_status, 0);
    if (pid == job) {
      WriteInt(status_fd, wait_status);
      ::close(status_fd);
    } else if (pid < 0 && errno != EINTR) {
      ::_exit(0);
    }
  }
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view program,
                                       std::string_view path_variable) {
  if (program.empty()) {
    return std::nullopt;
  }
  if (program.find('/') != std::string_view::npos) {
    std::string path(program);
    return IsExecutableFile(path) ? std::optional(Absolute(path))
                                  : std::nullopt;
  }
  size_t begin = 0;
  while (begin <= path_variable.size()) {
    size_t end = path_variable.find(':', begin);
    if (end == std::string_view::npos) {
      end = path_variable.size();
    }
    // An empty entry means the current directory, as for the shell.
    std::string dir(path_variable.substr(begin, end - begin));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/";
    candidate += program;
    if (IsExecutableFile(candidate)) {
      // The job starts in a folder of its own: a relative path would name
      // another file there.
      return Absolute(candidate);
    }
    begin = end + 1;
  }
  return std::nullopt;
}

Result<KeptProcess> SpawnKept(const std::string& program_path,
                              const ProcessLaunch& launch) {
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> env = launch.env;
  std::vector<char*> argv_pointers = PointersTo(argv);
  std::vector<char*> env_pointers = PointersTo(env);
  auto failure = [&](int error) {
    return Error("cannot start " + launch.program + ": " + Reason(error));
  };
  Pipe status;
  Pipe output;
  if (!status.ok() || !output.ok()) {
    return failure(errno);
  }
  SpawnSetup setup;
  if (int error = setup.Prepare(launch, output.write); error != 0) {
    return failure(error);
  }
  const pid_t keeper = ::fork();
  if (keeper < 0) {
    return failure(errno);
  }
  if (keeper == 0) {
    Keep(program_path, setup, argv_pointers.data(), env_pointers.data(),
         status.write, output.write);
  }
  ::close(status.Claim(status.write));
  ::close(output.Claim(output.write));
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(status.read, &error, sizeof(error))) < 0 &&
         errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof(error))) {
    error = ECHILD;
  }
  if (error != 0) {
    // The keeper exits by itself; the runner reaps it with the rest.
    return failure(error);
  }
  for (int fd : {status.read, output.read}) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  return KeptProcess{.keeper = keeper,
                     .status_fd = status.Claim(status.read),
                     .output_fd = output.Claim(output.read)};
}

}  // namespace cirrun::emulator
