// The engines the front end can run.
#include "cli/engine_list.h"

#include <array>
#include <cstddef>

#include "engines/ray/ray_client.h"
#include "engines/ray/ray_options.h"
#include "engines/ray/ray_usage.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_options.h"
#include "engines/spark/spark_usage.h"
#include "engines/sync/sync_client.h"
#include "engines/sync/sync_options.h"
#include "engines/sync/sync_usage.h"
#include "engines/volume/volume_client.h"
#include "engines/volume/volume_options.h"
#include "engines/volume/volume_usage.h"

namespace cirrun::cli {

namespace {

// Holds one fixed table that ties each engine name to its client factory, usage text and option
// tables, and looks entries up in it. NewClient gives the different client constructors one plain
// function type, which a constexpr table can store. Checks at compile time tie the table's order
// and its default entry to the shared names. Callers get views into the static table, so what they
// receive stays valid for the whole run.
template <class Client>
std::unique_ptr<engines::CirrunClientInterface> NewClient(
    const engines::BaseClient& base) {
  return std::make_unique<Client>(base);
}

constexpr std::array<Engine, 4> kEngines = {{
    {engines::kRayEngine, engines::ray::kRayUsage,
     NewClient<engines::ray::CirrunRayClient>, engines::ray::HandledOptions,
     engines::ray::noValueOpts},
    {engines::kSparkEngine, engines::spark::kSparkUsage,
     NewClient<engines::spark::CirrunSparkClient>,
     engines::spark::HandledOptions, engines::spark::noValueOpts},
    {engines::kTarnEngine, engines::volume::kVolumeUsage,
     NewClient<engines::volume::CirrunJuiceFsClient>,
     engines::volume::HandledOptions, engines::volume::noValueOpts},
    {engines::kSyncEngine, engines::sync::kSyncUsage,
     NewClient<engines::sync::CirrunJuiceFsSyncJobClient>,
     engines::sync::HandledOptions, engines::sync::noValueOpts},
}};

// Adding, dropping or moving an engine in one of the two lists alone stops the build.
static_assert(
    [] {
      for (size_t i = 0; i < kEngines.size(); ++i) {
        if (kEngines[i].name.name != engines::kEngineNames[i].name) {
          return false;
        }
      }
      return kEngines.size() == engines::kEngineNames.size();
    }(),
    "one entry per engine name, in the same order");

// Spark runs when the settings name no engine of the list.
constexpr size_t kDefaultEngine = 1;
// The default is an index, so this catches a reorder that would make another engine the fallback.
static_assert(kEngines[kDefaultEngine].name.name == engines::kSparkEngine.name);

}  // namespace

std::span<const Engine> Engines() { return kEngines; }

// The match is exact, case included; a name that is not in the table gets the default without an
// error.
const Engine& EngineNamed(std::string_view name) {
  for (const Engine& engine : kEngines) {
    if (engine.name.name == name) {
      return engine;
    }
  }
  return kEngines[kDefaultEngine];
}

}  // namespace cirrun::cli
