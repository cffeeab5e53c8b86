// Applying the action options.
#include "engines/options/action_options.h"

#include "engines/options/arg_scanner.h"
#include "engines/options/opts.h"

namespace cirrun::engines {

bool ApplyActionOption(ParsedCommand& command, std::string_view opt,
                       std::string_view value, const ActionOptions& actions) {
  if (opt == "--list") {
    command.MaxResults = ListCount(value);
  } else if (Contains(actions.targeted, opt)) {
    command.TargetJrId = value;
  } else if (!Contains(actions.bare, opt)) {
    return false;
  }
  command.Action = ActionName(opt);
  return true;
}

}  // namespace cirrun::engines
