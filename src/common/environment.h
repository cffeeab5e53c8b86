// Reading the process's environment variables as UTF-8 text, whatever form
// the system keeps them in.
#pragma once

namespace cirrun {

/// The value of the environment variable `name` in UTF-8, or nullptr when it
/// is not set (an empty value is set). The text stays valid while the
/// variable is not changed.
const char* EnvironmentValue(const char* name);

}  // namespace cirrun
