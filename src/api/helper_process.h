// Running a helper program and collecting what it prints, each platform its
// own way.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "common/error.h"

namespace cirrun::api {

/// How a helper's run ended.
struct HelperRun {
  enum class End {
    kExited,         // `exit_status` says how
    kTimedOut,       // still running at the limit: it was killed
    kTooMuchOutput,  // printed more than the output limit: it was killed
  };
  End end = End::kExited;
  /// The exit status; for a program ended by a signal, 128 plus its number,
  /// as shells report it.
  int exit_status = 0;
  /// What it wrote to its standard output.
  std::string output;
};

/// Runs `words` (a program, found on PATH when it names no folder, and its
/// arguments) without a shell, standard input on the null device, standard
/// output collected and standard error shared with this process. A helper
/// still running after `limit`, or printing more than `output_limit` bytes,
/// is killed with everything it started. On Windows a program ending in
/// ".cmd" or ".bat" runs through cmd.exe. Fails with the system's reason, in
/// lower case, when the program cannot be started.
Result<HelperRun> RunHelper(const std::vector<std::string>& words,
                            std::chrono::milliseconds limit,
                            size_t output_limit);

}  // namespace cirrun::api
