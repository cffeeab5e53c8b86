// The top-level usage text: every engine's block under its heading.
#pragma once

#include <string>

namespace cirrun::cli {

std::string TopLevelUsage();

}  // namespace cirrun::cli
