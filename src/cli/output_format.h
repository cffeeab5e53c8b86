// The output format a command line asks for, read before anything is
// loaded, so that even a failure to load the settings is told as asked.
#pragma once

#include <string>
#include <vector>

#include "cli/engine_list.h"
#include "engines/outcome.h"

namespace cirrun::cli {

/// JSON when the last "--output" option of the client's own is "json",
/// else text. The arguments are scanned as the engine that `--engine`
/// chooses scans them (Spark's when none does: the settings' engine is not
/// known yet): an option's value is never read as an option, and for Spark
/// the scan stops at the application resource (the first other argument
/// ending in ".py" or ".jar"), whose own arguments follow it.
engines::OutputFormat FormatAskedIn(const std::vector<std::string>& args);

/// Whether `--dry-run` is among the client's own arguments as `engine`
/// scans them, also where the option before it took it for its value
/// (`--name --dry-run`, or ray's `-f --dry-run`, whose -f takes a value):
/// whoever wrote it there did not mean the run to send anything.
bool DryRunAskedIn(const std::vector<std::string>& args, const Engine& engine);

}  // namespace cirrun::cli
