// Usage block of the ray engine, printed after a parse failure and by -h.
#pragma once

#include <string_view>

namespace cirrun::engines::ray {

// Printed exactly as it stands, trailing blanks included.
inline constexpr std::string_view kRayUsage =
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
    "\tPrint more details of workspace\n"
    "--wait\n"
    "\tWait until the job run ends; the exit status tells how it ended\n"
    "--timeout string\n"
    "\tStop waiting after this long (e.g. 90s, 30m, 2h)\n"
    "--output string\n"
    "\tOutput format: text or json\n"
    "-help \n"
    "\tShow help\n";

}  // namespace cirrun::engines::ray
