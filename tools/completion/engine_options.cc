// The offered option names of each engine.
#include "engine_options.h"

#include <algorithm>

#include "cli/engine_list.h"

namespace cirrun::completion {

namespace {

// --engine is examined before any engine parses, so every engine offers it.
std::vector<std::string_view> Offered(std::vector<std::string_view> handled) {
  if (std::find(handled.begin(), handled.end(), "--engine") == handled.end()) {
    handled.push_back("--engine");
  }
  std::sort(handled.begin(), handled.end());
  return handled;
}

}  // namespace

std::vector<EngineOptions> Engines() {
  std::vector<EngineOptions> engines;
  for (const cli::Engine& engine : cli::Engines()) {
    engines.push_back({engine.name.name, Offered(engine.handled_options()),
                       engine.no_value_options});
  }
  return engines;
}

std::vector<std::string_view> EngineNames(
    const std::vector<EngineOptions>& engines) {
  std::vector<std::string_view> names;
  for (const EngineOptions& engine : engines) {
    names.push_back(engine.name);
  }
  return names;
}

}  // namespace cirrun::completion
