// Environment variables on POSIX systems: bytes as the process received them.
#include <cstdlib>

#include "common/environment.h"

namespace cirrun {

const char* EnvironmentValue(const char* name) { return std::getenv(name); }

}  // namespace cirrun
