// The offered option names of each engine.
#include "engine_options.h"

#include <algorithm>

#include "engines/ray/ray_options.h"
#include "engines/spark/spark_options.h"
#include "engines/sync/sync_options.h"
#include "engines/volume/volume_options.h"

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
  return {
      {"ray", Offered(engines::ray::HandledOptions()),
       engines::ray::noValueOpts},
      {"spark", Offered(engines::spark::HandledOptions()),
       engines::spark::noValueOpts},
      {"tarn", Offered(engines::volume::HandledOptions()),
       engines::volume::noValueOpts},
      {"sync", Offered(engines::sync::HandledOptions()),
       engines::sync::noValueOpts},
  };
}

}  // namespace cirrun::completion
