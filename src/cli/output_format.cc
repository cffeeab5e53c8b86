// The output format a command line asks for.
#include "cli/output_format.h"

#include <optional>
#include <string_view>

#include "cli/engine_list.h"
#include "common/parse_int.h"
#include "engines/engine_names.h"
#include "engines/options/arg_scanner.h"
#include "engines/options/opts.h"

namespace cirrun::cli {

namespace {

// The engines' own scan logs what it finds; this one runs before the log
// is set up, so it walks the arguments by the same rules without a word.
std::optional<std::string_view> LastOutputValue(
    const std::vector<std::string>& args, const Engine& engine) {
  const bool spark = engine.name.name == engines::kSparkEngine.name;
  std::optional<std::string_view> output;
  for (size_t i = 0; i < args.size(); ++i) {
    const engines::InlineOption split = engines::SplitInlineOption(args[i]);
    const std::string_view name = engines::FindCliOption(split.name);
    if (name.empty()) {
      if (spark &&
          (split.name.ends_with(".py") || split.name.ends_with(".jar"))) {
        break;
      }
      continue;
    }
    std::string_view value;
    if (engines::Contains(engine.no_value_options, name)) {
      if (name == "--list" && i + 1 < args.size() &&
          ParseDecimalInt(args[i + 1]).status == DecimalStatus::kOk) {
        ++i;
      }
      continue;
    }
    if (split.value) {
      value = *split.value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      break;
    }
    if (name == "--output") {
      output = value;
    }
  }
  return output;
}

}  // namespace

engines::OutputFormat FormatAskedIn(const std::vector<std::string>& args) {
  const engines::EngineName* chosen = engines::EngineChosenIn(args);
  const Engine& engine = EngineNamed(
      chosen != nullptr ? chosen->name : engines::kSparkEngine.name);
  return LastOutputValue(args, engine) == "json" ? engines::OutputFormat::kJson
                                                 : engines::OutputFormat::kText;
}

}  // namespace cirrun::cli
