// The options that choose a parsed command line's action, which every
// engine applies alike.
#pragma once

#include <span>
#include <string_view>

#include "engines/options/parsed_command.h"

namespace cirrun::engines {

/// One engine's action options besides "--list", which every engine has.
struct ActionOptions {
  /// Options whose value names the job run the action works on.
  std::span<const std::string_view> targeted;
  /// Options that take no value.
  std::span<const std::string_view> bare;
};

/// Applies `opt` with `value` when it is "--list" or one of `actions`: the
/// action becomes the option's ActionName; "--list" also takes its count
/// (ListCount), a targeted option its job run. Returns whether `opt` was an
/// action option; any other leaves `command` as it was.
bool ApplyActionOption(ParsedCommand& command, std::string_view opt,
                       std::string_view value,
                       const ActionOptions& actions = {});

}  // namespace cirrun::engines
