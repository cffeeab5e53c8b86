// Starting a job's process under a keeper of its own, with its output and
// error merged into one pipe.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace cirrun::emulator {

/// How to start one process.
struct ProcessLaunch {
  std::string program;            // a path, or a name looked up on PATH
  std::vector<std::string> args;  // after the program's own name
  std::string working_dir;
  std::vector<std::string> env;  // the whole environment, "NAME=value"
};

/// The executable file `program` names, as an absolute path: itself when
/// it holds a "/", else the first match in the directories of
/// `path_variable` (as the shell searches PATH); relative ones are taken
/// from the current directory. Nothing when there is none.
std::optional<std::string> FindProgram(std::string_view program,
                                       std::string_view path_variable);

/// A started job: its keeper and the ends of two pipes, both ours to close.
struct KeptProcess {
  /// A child of ours that is the subreaper of everything the job starts,
  /// so that they all stay its descendants, whatever sessions they make.
  /// It reaps them and exits once none is left.
  pid_t keeper = -1;
  /// Gives the wait status of the job's own process (an int) once it ends.
  int status_fd = -1;
  /// The job's standard output and error, merged in the order written.
  int output_fd = -1;
};

/// Starts `program_path` as `launch` describes under a new keeper: the job
/// leads a new process group, reads the null device, writes to the output
/// pipe, and has no other descriptor of ours, the default signal
/// dispositions and an empty signal mask. Both pipe ends are non-blocking.
/// Returns "cannot start <program>: <reason>" when it cannot be started.
Result<KeptProcess> SpawnKept(const std::string& program_path,
                              const ProcessLaunch& launch);

}  // namespace cirrun::emulator
