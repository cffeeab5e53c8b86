// The names of the engines, and how the value after --engine may spell
// each of them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace cirrun::engines {

/// Which values after --engine choose an engine.
enum class EngineSpelling {
  /// None: the engine is chosen by the settings, or as the default.
  kNotByOption,
  /// The name exactly.
  kExactly,
  /// The name in lower case, with a capital first letter, or in capitals.
  kLowerCapitalOrUpper,
  /// The name in any mix of cases.
  kAnyCase,
};

struct EngineName {
  /// The engine's name in the settings, the usage and the completion.
  std::string_view name;
  EngineSpelling spelling;
};

inline constexpr EngineName kRayEngine = {"ray",
                                          EngineSpelling::kLowerCapitalOrUpper};
inline constexpr EngineName kSparkEngine = {"spark",
                                            EngineSpelling::kNotByOption};
inline constexpr EngineName kTarnEngine = {"tarn", EngineSpelling::kExactly};
inline constexpr EngineName kSyncEngine = {"sync", EngineSpelling::kAnyCase};

/// Every engine, in the order the usage and the completion list them.
inline constexpr std::array<EngineName, 4> kEngineNames = {
    kRayEngine, kSparkEngine, kTarnEngine, kSyncEngine};

/// Whether `value`, given after --engine, chooses `engine`.
bool SpellsEngine(const EngineName& engine, std::string_view value);

/// The engine the first "--engine <value>" of `args` whose value spells one
/// chooses, or nullptr when none does (the settings' engine then holds). A
/// value no engine spells is looked at as an argument of its own, so that
/// "--engine --engine ray" still chooses ray.
const EngineName* EngineChosenIn(const std::vector<std::string>& args);

}  // namespace cirrun::engines
