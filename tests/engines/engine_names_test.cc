/*
 * Tries each value against every entry of kEngineNames through SpellsEngine and checks which
 * engine, if any, accepts it. Accepted spellings differ by engine: "Ray" chooses ray, but "Tarn"
 * chooses nothing.
 */
#include "engines/engine_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::engines {
namespace {

TEST(EngineNamesTest, ValueAfterEngineChoosesByEachEnginesSpelling) {
  struct Case {
    std::string value;
    // The engine the value chooses; "" for none.
    std::string want;
  };
  const std::vector<Case> cases = {
      {"ray", "ray"},   {"Ray", "ray"},   {"RAY", "ray"}, {"rAY", ""},
      {"RAy", ""},      {"tarn", "tarn"}, {"Tarn", ""},   {"sync", "sync"},
      {"SyNc", "sync"}, {"spark", ""},    {"Spark", ""},  {"", ""},
      {"r", ""},        {"rays", ""},     {"sync ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.value + "\"");
    std::string chosen;
    for (const EngineName& engine : kEngineNames) {
      if (SpellsEngine(engine, c.value)) {
        // Checked before the assignment, so two entries accepting the same value fail here instead
        // of the later one silently winning.
        EXPECT_EQ(chosen, "") << "two engines";
        chosen = engine.name;
      }
    }
    EXPECT_EQ(chosen, c.want);
  }
}

}  // namespace
}  // namespace cirrun::engines
