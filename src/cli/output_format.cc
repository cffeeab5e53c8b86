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

constexpr std::string_view kDryRunOption = "--dry-run";

// Walks the client's own options by the rules of the engine's scan, handing
// each option's name, its value and whether that value was the next
// argument to `take`. The engines' own scan logs what it finds; this one
// also runs before the log is set up, so it walks without a word.
template <class Take>
void WalkOwnOptions(const std::vector<std::string>& args, const Engine& engine,
                    const Take& take) {
  const bool spark = engine.name.name == engines::kSparkEngine.name;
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
    bool next_argument = false;
    if (engines::Contains(engine.no_value_options, name)) {
      if (name == "--list" && i + 1 < args.size() &&
          ParseDecimalInt(args[i + 1]).status == DecimalStatus::kOk) {
        ++i;
      }
    } else if (split.value) {
      value = *split.value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
      next_argument = true;
    } else {
      break;
    }
    take(name, value, next_argument);
  }
}

std::optional<std::string_view> LastOutputValue(
    const std::vector<std::string>& args, const Engine& engine) {
  std::optional<std::string_view> output;
  WalkOwnOptions(args, engine,
                 [&output](std::string_view name, std::string_view value,
                           bool /*next_argument*/) {
                   if (name == "--output") {
                     output = value;
                   }
                 });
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

bool DryRunAskedIn(const std::vector<std::string>& args, const Engine& engine) {
  bool asked = false;
  WalkOwnOptions(
      args, engine,
      [&asked](std::string_view name, std::string_view value,
               bool next_argument) {
        asked = asked || name == kDryRunOption ||
                (next_argument &&
                 engines::FindCliOption(
                     engines::SplitInlineOption(value).name) == kDryRunOption);
      });
  return asked;
}

}  // namespace cirrun::cli
