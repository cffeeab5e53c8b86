// JSON mode comes from the client's own --output options only, the last one
// winning.
#include "cli/output_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace cirrun::cli {
namespace {

using engines::OutputFormat;

TEST(OutputFormatTest, LastOwnOutputOptionWins) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    OutputFormat want;
  };
  const std::vector<Case> cases = {
      {"none", {"--status", "jr-1"}, OutputFormat::kText},
      {"json", {"--status", "jr-1", "--output", "json"}, OutputFormat::kJson},
      {"inline", {"--output=json", "--status", "jr-1"}, OutputFormat::kJson},
      {"last wins",
       {"--output", "json", "--output", "text"},
       OutputFormat::kText},
      {"last wins, inline",
       {"--output=text", "--output=json"},
       OutputFormat::kJson},
      {"the application's own argument",
       {"--name", "pi", "app.py", "--output", "json"},
       OutputFormat::kText},
      {"before the jar",
       {"--output", "json", "app.jar", "--output", "text"},
       OutputFormat::kJson},
      {"an option's value is no option",
       {"--name", "--output", "json"},
       OutputFormat::kText},
      {"a value ending in .py is no resource",
       {"--py-files", "dep.py", "--output", "json", "app.py"},
       OutputFormat::kJson},
      {"a flag takes no value",
       {"--wait", "--output", "json"},
       OutputFormat::kJson},
      {"a list count is the list's",
       {"--list", "5", "--output", "json"},
       OutputFormat::kJson},
      {"other engines have no application resource",
       {"--engine", "ray", "x.py", "--output", "json"},
       OutputFormat::kJson},
      {"a value missing", {"--output"}, OutputFormat::kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatAskedIn(c.args), c.want);
  }
}

TEST(OutputFormatTest, DryRunAskedEvenWhereAnOptionTookItForItsValue) {
  struct Case {
    const char* name;
    std::string_view engine;
    std::vector<std::string> args;
    bool want;
  };
  const std::vector<Case> cases = {
      {"none", "spark", {"--status", "jr-1"}, false},
      {"its own", "spark", {"--status", "jr-1", "--dry-run"}, true},
      {"a value", "spark", {"--name", "--dry-run", "app.py"}, true},
      {"a value that takes any text",
       "spark",
       {"--high-priority", "--dry-run", "app.py"},
       true},
      {"an inline value", "ray", {"--list", "-f", "--dry-run=1"}, true},
      {"a flag of one engine takes a value in another",
       "tarn",
       {"--list", "--follow", "--dry-run"},
       true},
      {"spark's flag takes none", "spark", {"-f", "--dry-run"}, true},
      {"inside an inline value", "spark", {"--name=--dry-run"}, false},
      {"the application's own", "spark", {"app.py", "--dry-run"}, false},
      {"the application's own, after a value",
       "spark",
       {"--name", "x", "app.jar", "--name", "--dry-run"},
       false},
      {"no application elsewhere", "ray", {"x.py", "--dry-run"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DryRunAskedIn(c.args, EngineNamed(c.engine)), c.want);
  }
}

}  // namespace
}  // namespace cirrun::cli
