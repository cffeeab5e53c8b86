// The completion scripts of spark-submit for bash, zsh, fish and
// PowerShell, written from the engines' option tables.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine_options.h"

namespace cirrun::completion {

/// The bash script: sourced by bash-completion, it defines the completion
/// function and registers it for spark-submit.
std::string BashScript(const std::vector<EngineOptions>& engines,
                       std::span<const std::string_view> all_options);

/// The zsh script, a #compdef file for a folder of $fpath.
std::string ZshScript(const std::vector<EngineOptions>& engines,
                      std::span<const std::string_view> all_options);

/// The fish script, for a folder of fish's completions, named after the
/// command.
std::string FishScript(const std::vector<EngineOptions>& engines,
                       std::span<const std::string_view> all_options);

/// The PowerShell script: dot-sourced (from the profile), it registers a
/// native argument completer for spark-submit and spark-submit.exe.
std::string PowerShellScript(const std::vector<EngineOptions>& engines,
                             std::span<const std::string_view> all_options);

}  // namespace cirrun::completion
