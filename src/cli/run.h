// One run of the client: start-up, engine selection, parsing, dispatch.
#pragma once

#include <string>
#include <vector>

namespace cirrun::cli {

/// Runs the action the arguments (without the program name) ask for, and
/// returns the exit status: 0 after success, 1 after any failure.
int Run(const std::vector<std::string>& args);

}  // namespace cirrun::cli
