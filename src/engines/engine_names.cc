// How the value after --engine is matched against an engine's name.
#include "engines/engine_names.h"

#include <algorithm>

#include "common/ascii_case.h"

namespace cirrun::engines {

bool SpellsEngine(const EngineName& engine, std::string_view value) {
  switch (engine.spelling) {
    case EngineSpelling::kNotByOption:
      return false;
    case EngineSpelling::kExactly:
      return value == engine.name;
    case EngineSpelling::kAnyCase:
      return EqualsIgnoreCase(value, engine.name);
    case EngineSpelling::kLowerCapitalOrUpper: {
      if (!EqualsIgnoreCase(value, engine.name)) {
        return false;
      }
      // Past the first letter the value is either the lower-case name or
      // all capitals; a mix such as "rAy" does not count.
      const bool rest_lower = value.substr(1) == engine.name.substr(1);
      const bool all_upper =
          std::none_of(value.begin(), value.end(),
                       [](char c) { return c >= 'a' && c <= 'z'; });
      return rest_lower || all_upper;
    }
  }
  return false;
}

const EngineName* EngineChosenIn(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--engine") {
      continue;
    }
    for (const EngineName& engine : kEngineNames) {
      if (SpellsEngine(engine, args[i + 1])) {
        return &engine;
      }
    }
  }
  return nullptr;
}

}  // namespace cirrun::engines
