// The engines the front end can run: for each, what builds its client, its
// usage block and its option tables.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/engine_names.h"

namespace cirrun::cli {

struct Engine {
  engines::EngineName name;
  /// The engine's usage block.
  std::string_view usage;
  /// Builds the engine's client on the loaded settings.
  std::unique_ptr<engines::CirrunClientInterface> (*new_client)(
      const engines::BaseClient& base);
  /// The option names the engine's parser handles.
  std::vector<std::string_view> (*handled_options)();
  /// The names of `opts` that take no value in the engine's scan.
  std::span<const std::string_view> no_value_options;
};

/// Every engine, in the order of engines::kEngineNames.
std::span<const Engine> Engines();

/// The engine the settings' engine name selects: the one of that name
/// exactly, else spark.
const Engine& EngineNamed(std::string_view name);

}  // namespace cirrun::cli
