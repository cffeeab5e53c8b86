// Usage block of the volume engine, printed after a parse failure and by -h.
#pragma once

#include <string_view>

#include "common/joined_text.h"
#include "engines/options/script_usage.h"

namespace cirrun::engines::volume {

// The engine's own lines, printed exactly as they stand, trailing blanks
// included; the block ends with the lines of the options for scripts.
inline constexpr std::string_view kVolumeOwnUsage =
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
    "\n";

inline constexpr std::string_view kVolumeUsage =
    JoinedText<kVolumeOwnUsage, kOutputUsageLines, kDryRunUsageLines,
               kTokenFileUsageLines, kHelpUsageLines>::kText;

}  // namespace cirrun::engines::volume
