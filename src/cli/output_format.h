// The output format a command line asks for, read before anything is
// loaded, so that even a failure to load the settings is told as asked.
#pragma once

#include <string>
#include <vector>

#include "engines/outcome.h"

namespace cirrun::cli {

/// JSON when the last "--output" option of the client's own is "json",
/// else text. The arguments are scanned as the engine that `--engine`
/// chooses scans them (Spark's when none does: the settings' engine is not
/// known yet): an option's value is never read as an option, and for Spark
/// the scan stops at the application resource (the first other argument
/// ending in ".py" or ".jar"), whose own arguments follow it.
engines::OutputFormat FormatAskedIn(const std::vector<std::string>& args);

}  // namespace cirrun::cli
