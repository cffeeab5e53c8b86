// The command line as the log shows it, credentials masked.
#pragma once

#include <string>
#include <vector>

namespace cirrun::cli {

/// "[a b c]" with the value of --token and --qvs-secret-key masked, whether
/// it is the next argument or follows "=" in the same one.
std::string MaskedArgsText(const std::vector<std::string>& args);

}  // namespace cirrun::cli
