// The top-level usage text.
#include "cli/usage.h"

#include "cli/engine_list.h"

namespace cirrun::cli {

// Concatenates one general help hint and a block per engine, in the order Engines() yields them.
std::string TopLevelUsage() {
  std::string text =
      "Use \"-h, -help\" for more information about a given command\n";
  for (const Engine& engine : Engines()) {
    text += "Usage: ";
    text += engine.name.name;
    text += " engine\nOptions:\n";
    text += engine.usage;
    // Added whatever engine.usage ends with.
    text += '\n';
  }
  return text;
}

}  // namespace cirrun::cli
