// Usage block of the volume engine, printed after a parse failure and by -h.
#pragma once

#include <string_view>

namespace cirrun::engines::volume {

// Printed exactly as it stands, trailing blanks included.
inline constexpr std::string_view kVolumeUsage =
    "--engine string\n"
    "\tSelect compute engine (tarn)\n"
    "--name string\n"
    "\tA name for your tarn\n"
    "--token string\n"
    "\tToken for tarn\n"
    "--sub-path string\n"
    "\tSub Path for tarn\n"
    "--storage-size string\n"
    "\tStorage size for tarn\n"
    "--delete string\n"
    "\tKill the driver specified\n"
    "--list int\n"
    "\n"
    "--output string\n"
    "\tOutput format: text or json\n"
    "-help \n"
    "\tShow help\n";

}  // namespace cirrun::engines::volume
