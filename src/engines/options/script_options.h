// The options every engine takes for use from scripts: waiting for a job
// run's end, how long to wait, and the output format.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::engines {

struct ParsedCommand;

/// The names, in the order they join the option table.
inline constexpr std::array<std::string_view, 5> kScriptOptionNames = {
    "--wait", "--timeout", "--output", "--cancel-on-exit", "--dry-run"};
/// The ones of them that engines without job runs to wait for offer.
inline constexpr std::array<std::string_view, 2> kEveryEngineScriptOptions = {
    "--output", "--dry-run"};

/// What a command line says about waiting and output. Kept beside, not in,
/// the declared fields of a parsed command line, so that its rendering does
/// not change.
struct ScriptOptions {
  bool wait = false;
  /// As given; checked by CheckScriptOptions.
  std::optional<std::string> timeout;
  std::optional<std::string> output;
  /// Whether a wait that stops before the run's end cancels the run.
  bool cancel_on_exit = false;
  /// Whether the requests are printed instead of sent.
  bool dry_run = false;
  /// Whether -f or --follow was given (its effect is the engine's).
  bool follow = false;
};

/// Notes `opt` in `options` when it is one of kScriptOptionNames (returning
/// true: the engine does nothing more with it), or -f / --follow (returning
/// false: the engine applies it too). Any other name: false.
bool ApplyScriptOption(ScriptOptions& options, std::string_view opt,
                       std::string_view value);

/// A duration as --timeout takes it: a positive decimal integer, then
/// optionally "s", "m" or "h" (none: seconds). One beyond the range of
/// seconds saturates.
Result<std::chrono::seconds> ParseWaitDuration(std::string_view text);

/// The checks that follow an engine's own: --wait only with one of
/// `wait_actions`, --timeout only with --wait and a valid duration,
/// --output text or json, json not for driver logs, and --cancel-on-exit
/// only with --wait.
Error CheckScriptOptions(const ParsedCommand& command,
                         std::span<const std::string_view> wait_actions);

/// An engine's own check of `command`, `own`, then the checks of its
/// options for scripts against the actions its runs can be waited after.
template <class Command>
Error ThenScriptChecks(Error own, const Command& command) {
  if (!own.ok()) {
    return own;
  }
  return CheckScriptOptions(command, Command::kWaitActions);
}

/// The --timeout of a checked command line, if any.
std::optional<std::chrono::seconds> WaitTimeout(const ScriptOptions& options);

/// Whether the command line asks for JSON output.
bool WantsJson(const ScriptOptions& options);

}  // namespace cirrun::engines
