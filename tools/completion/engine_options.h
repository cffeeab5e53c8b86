// What the completion offers for each engine, taken from the parsers' tables.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace cirrun::completion {

struct EngineOptions {
  /// The engine's name after --engine.
  std::string_view name;
  /// The option names offered while the engine is selected, sorted.
  std::vector<std::string_view> offered;
  /// The names of `opts` that take no value in this engine's scan; every
  /// other one takes the next argument.
  std::span<const std::string_view> no_value;
};

/// The four engines, in the order their names are offered.
std::vector<EngineOptions> Engines();

/// The names of `engines`, in order.
std::vector<std::string_view> EngineNames(
    const std::vector<EngineOptions>& engines);

}  // namespace cirrun::completion
