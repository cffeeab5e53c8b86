// posix_spawn with the file actions and attributes a job's process needs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "emulator/local/process_spawn.h"

namespace cirrun::emulator {
namespace {

// stat follows symbolic links, so a link to a program passes. The regular-file test is needed
// because a directory's search permission satisfies X_OK too. AT_EACCESS checks against the
// effective ids, as an exec does.
bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// Builds the null-terminated array that posix_spawn takes for argv and envp. The pointers lead
// into the strings of `texts`, which must outlive the result and stay unchanged; two texts give
// three entries, the last one null.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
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
  // A copy would destroy the same two spawn objects a second time.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Returns 0 or the first error number.
  int Prepare(const ProcessLaunch& launch) {
    // The emulator blocks its stop signals in every thread, and a child
    // inherits the mask: without the reset a job could not be stopped.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    // The disposition of these two signals cannot be changed, so they are left out of the set.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    // The initializers run in the order written, and the child carries out the file actions in the
    // order added: a relative output path is opened before the change of directory, and standard
    // error is duplicated once standard output is the file.
    const int steps[] = {
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP |
                                                   POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF),
        posix_spawnattr_setpgroup(&attributes_, 0),
        posix_spawnattr_setsigmask(&attributes_, &none),
        posix_spawnattr_setsigdefault(&attributes_, &defaults),
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null",
                                         O_RDONLY, 0),
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO,
                                         launch.output_path.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600),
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

}  // namespace

std::optional<std::string> FindProgram(std::string_view program,
                                       std::string_view path_variable) {
  if (program.empty()) {
    return std::nullopt;
  }
  if (program.find('/') != std::string_view::npos) {
    std::string path(program);
    return IsExecutableFile(path) ? std::optional(path) : std::nullopt;
  }
  size_t begin = 0;
  // `<=` lets an empty last entry count: with "/bin:" the second round starts at 5, the size, and
  // tries the current directory; then `begin` becomes 6 and the loop ends. An empty variable gets
  // one such round too.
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
      return candidate;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

// Returns the child's pid, which is also its group's id, since Prepare asks for process group 0,
// meaning the child's own. Nothing here waits for the child. `program_path` is what gets executed,
// while the job sees `launch.program` as its argv[0].
Result<pid_t> SpawnInOwnGroup(const std::string& program_path,
                              const ProcessLaunch& launch) {
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> env = launch.env;
  // Taken once both vectors are complete: growing them afterwards could leave the pointers
  // dangling.
  std::vector<char*> argv_pointers = PointersTo(argv);
  std::vector<char*> env_pointers = PointersTo(env);
  SpawnSetup setup;
  int error = setup.Prepare(launch);
  pid_t pid = -1;
  if (error == 0) {
    error = posix_spawn(&pid, program_path.c_str(), setup.actions(),
                        setup.attributes(), argv_pointers.data(),
                        env_pointers.data());
  }
  // posix_spawn returns its error number, as the calls in Prepare do, so errno is not consulted.
  if (error != 0) {
    return Error("cannot start " + launch.program + ": " +
                 std::strerror(error));
  }
  return pid;
}

}  // namespace cirrun::emulator
