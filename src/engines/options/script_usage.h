// The lines the options for scripts add to the engines' usage blocks, and
// the one every block ends with.
#pragma once

#include <string_view>

namespace cirrun::engines {

/// Offered by the engines whose job runs can be waited for.
inline constexpr std::string_view kWaitUsageLines =
    "--wait\n"
    "\tWait until the job run ends; the exit status tells how it ended\n"
    "--timeout string\n"
    "\tStop waiting after this long (e.g. 90s, 30m, 2h)\n";
/// Offered by the engines whose job runs can be waited for, after the
/// output lines.
inline constexpr std::string_view kCancelOnExitUsageLines =
    "--cancel-on-exit\n"
    "\tWith --wait: cancel the job run if the wait is stopped or times out\n";
/// Offered by every engine.
inline constexpr std::string_view kOutputUsageLines =
    "--output string\n"
    "\tOutput format: text or json\n";
/// Offered by every engine, after the lines above.
inline constexpr std::string_view kDryRunUsageLines =
    "--dry-run\n"
    "\tPrint the requests instead of sending them\n";
/// Offered by the engines that take a token.
inline constexpr std::string_view kTokenFileUsageLines =
    "--token-file string\n"
    "\tRead the token from this file (instead of --token)\n";
/// Offered by the engine that takes a QVS secret key.
inline constexpr std::string_view kQvsSecretKeyFileUsageLines =
    "--qvs-secret-key-file string\n"
    "\tRead the QVS secret key from this file (instead of --qvs-secret-key)\n";
/// The last lines of every block, trailing blank included.
inline constexpr std::string_view kHelpUsageLines =
    "-help \n"
    "\tShow help\n";

}  // namespace cirrun::engines
