// Keeping a closed standard output from ending the run; each platform
// supplies its own implementation file.
#pragma once

namespace cirrun::cli {

/// After this, writing to a pipe whose reader has gone fails instead of
/// ending the process.
void IgnoreBrokenPipe();

}  // namespace cirrun::cli
