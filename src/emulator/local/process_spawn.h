// Starting a job's process in a process group of its own, with its output
// and error merged into one file.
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
  std::string output_path;       // standard output and error, appended
  std::vector<std::string> env;  // the whole environment, "NAME=value"
};

/// The executable file `program` names: itself when it holds a "/", else
/// the first match in the directories of `path_variable` (as the shell
/// searches PATH). Nothing when there is none.
std::optional<std::string> FindProgram(std::string_view program,
                                       std::string_view path_variable);

/// Starts `program_path` as `launch` describes: a new process group led by
/// the process, standard input on the null device, standard output and
/// error on one descriptor of `launch.output_path` (so the two stay in the
/// order they were written), no other descriptor of ours, and the default
/// signal dispositions and an empty signal mask. Returns the process id, or
/// "cannot start <program>: <reason>".
Result<pid_t> SpawnInOwnGroup(const std::string& program_path,
                              const ProcessLaunch& launch);

}  // namespace cirrun::emulator
