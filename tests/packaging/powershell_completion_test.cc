// The PowerShell completion, which no shell here can run: its lists must be
// the tables', engine by engine, and its text is held to a snapshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine_options.h"
#include "engines/options/opts.h"
#include "scripts.h"
#include "support/temp_dir.h"

namespace cirrun::completion {
namespace {

using Names = std::vector<std::string>;

// The names of a written array "@('--a', '--b')".
Names ArrayNames(std::string_view array) {
  Names names;
  size_t at = 0;
  while ((at = array.find('\'', at)) != std::string_view::npos) {
    const size_t end = array.find('\'', at + 1);
    names.emplace_back(array.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

// The script's lines "    $<variable> = @(...)".
Names ArrayVariable(const std::string& script, std::string_view variable) {
  const std::string opening = "\n    $" + std::string(variable) + " = @(";
  const size_t at = script.find(opening);
  if (at == std::string::npos) {
    return {"<no " + std::string(variable) + ">"};
  }
  const size_t start = at + opening.size() - 2;
  return ArrayNames(
      std::string_view(script).substr(start, script.find('\n', start) - start));
}

// The entries "        '<engine>' = @(...)" of the hashtable `variable`.
std::map<std::string, Names> EngineTable(const std::string& script,
                                         std::string_view variable) {
  std::map<std::string, Names> table;
  std::istringstream lines(
      script.substr(script.find("\n    $" + std::string(variable) + " = @{")));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  while (std::getline(lines, line) && line != "    }") {
    const size_t equals = line.find(" = ");
    table[ArrayNames(line.substr(0, equals))[0]] =
        ArrayNames(line.substr(equals + 3));
  }
  return table;
}

Names Strings(std::span<const std::string_view> names) {
  return Names(names.begin(), names.end());
}

TEST(PowerShellCompletionTest, OffersEachEngineTheNamesOfItsTables) {
  const std::vector<EngineOptions> engines = Engines();
  const std::string script = PowerShellScript(engines, engines::opts);
  EXPECT_EQ(ArrayVariable(script, "all"), Strings(engines::opts));
  const std::map<std::string, Names> offered = EngineTable(script, "offered");
  const std::map<std::string, Names> no_value = EngineTable(script, "noValue");
  Names names;
  for (const EngineOptions& engine : engines) {
    const std::string name(engine.name);
    SCOPED_TRACE(name);
    names.push_back(name);
    ASSERT_TRUE(offered.contains(name));
    EXPECT_EQ(offered.at(name), Strings(engine.offered));
    EXPECT_EQ(no_value.at(name), Strings(engine.no_value));
  }
  EXPECT_EQ(ArrayVariable(script, "engines"), names);
  EXPECT_EQ(offered.size(), engines.size());
  EXPECT_EQ(no_value.size(), engines.size());
}

// Written from two small engines of the test's own, so that the snapshot
// changes with the script's text, not with every new option.
TEST(PowerShellCompletionTest, ScriptMatchesTheSnapshot) {
  constexpr std::string_view kAll[] = {"--alpha-only", "--both", "--engine"};
  constexpr std::string_view kNoValue[] = {"--both"};
  const std::vector<EngineOptions> engines = {
      {"alpha", {"--alpha-only", "--both", "--engine"}, kNoValue},
      {"beta", {"--both", "--engine"}, {}},
  };
  const std::string script = PowerShellScript(engines, kAll);
  const std::string path =
      CIRRUN_COMPLETION_TEST_DIR "/powershell_completion.snapshot";
  if (std::getenv("CIRRUN_UPDATE_SNAPSHOTS") != nullptr) {
    std::ofstream(path, std::ios::binary) << script;
  }
  EXPECT_EQ(script, testing::ReadFile(path))
      << "an intended change: run this test again with "
         "CIRRUN_UPDATE_SNAPSHOTS=1 and commit "
      << path;
}

}  // namespace
}  // namespace cirrun::completion
