// JSON mode comes from the client's own --output options only, the last one
// winning.
#include "cli/output_format.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace cirrun::cli
