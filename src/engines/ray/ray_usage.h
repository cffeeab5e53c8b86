// Usage block of the ray engine, printed after a parse failure and by -h.
#pragma once

#include <string_view>

#include "common/joined_text.h"
#include "engines/options/script_usage.h"

namespace cirrun::engines::ray {

// The engine's own lines, printed exactly as they stand, trailing blanks
// included; the block ends with the lines of the options for scripts.
inline constexpr std::string_view kRayOwnUsage =
    "--engine string\n"
    "\tSelect compute engine (ray or spark)\n"
    "--name string\n"
    "\tA name for your application\n"
    "--conf string\n"
    "\tArbitrary ray configuration property\n"
    "--head-cores int\n"
    "\tNumber of cores used by the head\n"
    "--head-memory string\n"
    "\tMemory for head (e.g. 2g)\n"
    "--worker-cores int\n"
    "\tNumber of cores per worker\n"
    "--worker-memory string\n"
    "\tMemory per worker (e.g. 2g)\n"
    "--worker-memory int\n"
    "\tNumber of gpus per worker\n"
    "--entrypoint-cmd string\n"
    "\tEntrypoint command\n"
    "--entrypoint-resource string\n"
    "\tEntrypoint resource\n"
    "--runtime_env string\n"
    "\tRuntime environment\n"
    "--kill string\n"
    "\tKill the driver specified\n"
    "--list int\n"
    "\tList job\n"
    "--version\n"
    "\tShow the latest version of the client\n"
    "--status string\n"
    "\tCheck the status of the driver\n"
    "--detail string\n"
    "\tPrint more details\n"
    "--detail-workspace\n"
    "\tPrint more details of workspace\n";

inline constexpr std::string_view kRayUsage =
    JoinedText<kRayOwnUsage, kWaitUsageLines, kOutputUsageLines,
               kCancelOnExitUsageLines, kDryRunUsageLines,
               kHelpUsageLines>::kText;

}  // namespace cirrun::engines::ray
