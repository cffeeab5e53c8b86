// Parsing and checking the options for scripts.
#include "engines/options/script_options.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/ascii.h"
#include "common/parse_int.h"
#include "engines/cirrun_client.h"
#include "engines/messages.h"
#include "engines/options/opts.h"
#include "engines/options/parsed_command.h"

namespace cirrun::engines {

bool ApplyScriptOption(ScriptOptions& options, std::string_view opt,
                       std::string_view value) {
  if (opt == "--wait") {
    options.wait = true;
  } else if (opt == "--timeout") {
    options.timeout = std::string(value);
  } else if (opt == "--output") {
    options.output = std::string(value);
  } else if (opt == "--cancel-on-exit") {
    options.cancel_on_exit = true;
  } else if (opt == "--dry-run") {
    options.dry_run = true;
  } else {
    if (opt == "-f" || opt == "--follow") {
      options.follow = true;
    }
    return false;
  }
  return true;
}

Result<std::chrono::seconds> ParseWaitDuration(std::string_view text) {
  const Error invalid(kInvalidTimeout);
  int64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'h':
        unit = 3600;
        text.remove_suffix(1);
        break;
      case 'm':
        unit = 60;
        text.remove_suffix(1);
        break;
      case 's':
        text.remove_suffix(1);
        break;
      default:
        break;
    }
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) {
    return invalid;
  }
  // Too many digits to count is as long a wait as the longest.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t seconds = static_cast<int64_t>(
      std::min<uint64_t>(ParseDigits(text).value_or(kMax), kMax));
  if (seconds == 0) {
    return invalid;
  }
  seconds = seconds > kMax / unit ? kMax : seconds * unit;
  return std::chrono::seconds(seconds);
}

Error CheckScriptOptions(const ParsedCommand& command,
                         std::span<const std::string_view> wait_actions) {
  const ScriptOptions& options = command.Script;
  if (options.wait && !Contains(wait_actions, command.Action)) {
    return Error(kWaitNotApplicable);
  }
  if (options.timeout.has_value()) {
    if (!options.wait) {
      return Error(kTimeoutNeedsWait);
    }
    if (Result<std::chrono::seconds> timeout =
            ParseWaitDuration(*options.timeout);
        !timeout.ok()) {
      return timeout.error();
    }
  }
  if (options.output.has_value() && *options.output != "text" &&
      *options.output != "json") {
    return Error(kInvalidOutput);
  }
  if (WantsJson(options) &&
      (command.Action == kActionLogs ||
       (options.follow && command.Action == kActionSubmit))) {
    return Error(kJsonNotForLogs);
  }
  if (options.cancel_on_exit && !options.wait) {
    return Error(kCancelNeedsWait);
  }
  return {};
}

std::optional<std::chrono::seconds> WaitTimeout(const ScriptOptions& options) {
  if (!options.timeout) {
    return std::nullopt;
  }
  Result<std::chrono::seconds> timeout = ParseWaitDuration(*options.timeout);
  return timeout.ok() ? std::optional(timeout.value()) : std::nullopt;
}

bool WantsJson(const ScriptOptions& options) {
  return options.output == "json";
}

}  // namespace cirrun::engines
