// Usage block of the sync engine, printed after a parse failure and by -h.
#pragma once

#include <string_view>

#include "common/joined_text.h"
#include "engines/options/script_usage.h"

namespace cirrun::engines::sync {

// The engine's own lines, printed exactly as they stand, trailing blanks
// included; the block ends with the lines of the options for scripts.
inline constexpr std::string_view kSyncOwnUsage =
    "--engine string\n"
    "\tSelect compute engine (sync)\n"
    "--token string\n"
    "\tToken for tarn\n"
    "--name string\n"
    "\tThe name for your tarn\n"
    "--sub-path string\n"
    "\tSub Path for tarn, example: /voice-data/\n"
    "--qvs-url string\n"
    "    QVS Url for to sync, example: "
    "bucket.qvs-cn-north-1.internal.cirrun.test/voice-data/\n"
    "--qvs-access-key string\n"
    "    QVS Access Key for qvs-url, default: using the access key in "
    "connection.properties\n"
    "--qvs-secret-key string\n"
    "\tQVS Secret Key for qvs-url, default: using the secret key in "
    "connection.properties\n"
    "--to-qvs\n"
    "    Sync data from tarn to qvs, default: false\n"
    "--worker-num int\n"
    "\tNumber of workers to spawn, default: 3, means 3 workers and 1 manager\n"
    "--list int\n"
    "\n";

inline constexpr std::string_view kSyncUsage =
    JoinedText<kSyncOwnUsage, kOutputUsageLines, kDryRunUsageLines,
               kTokenFileUsageLines, kQvsSecretKeyFileUsageLines,
               kHelpUsageLines>::kText;

}  // namespace cirrun::engines::sync
