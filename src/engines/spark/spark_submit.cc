// Parsing and checking the spark engine's command line.
#include "engines/spark/spark_submit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "common/split.h"
#include "engines/options/action_options.h"
#include "engines/options/arg_scanner.h"
#include "engines/options/field_options.h"
#include "engines/options/opts.h"
#include "engines/options/script_options.h"
#include "engines/options/submit_checks.h"
#include "engines/spark/spark_options.h"

namespace cirrun::engines::spark {

namespace {

using datas::SparkSubmitData;

// The resource options a submit must give, in the order they are checked.
constexpr std::array<std::string_view, 5> kResourceOptions = {
    "--driver-cores", "--driver-memory", "--executor-cores",
    "--executor-memory", "--num-executors"};

// Integers never fail here: a malformed one is 0, one beyond the 64-bit range
// is the nearest limit, so a bad resource count surfaces in validation.
int64_t ToInteger(std::string_view text) { return ParseDecimalInt(text).value; }

// A resource setting given as --conf fills its field only while no earlier
// option has; otherwise it is passed on in Conf like any other setting.
void ApplyConf(SparkSubmitData& data, std::string_view setting) {
  const size_t equals = setting.find('=');
  if (equals == std::string_view::npos) {
    return;
  }
  const std::string_view key = setting.substr(0, equals);
  const std::string_view value = setting.substr(equals + 1);
  if (key == "spark.driver.cores" && data.SparkDriverCores == 0) {
    data.SparkDriverCores = ToInteger(value);
  } else if (key == "spark.driver.memory" && data.SparkDriverMemory.empty()) {
    data.SparkDriverMemory = value;
  } else if (key == "spark.executor.cores" && data.SparkExecutorCores == 0) {
    data.SparkExecutorCores = ToInteger(value);
  } else if (key == "spark.executor.memory" &&
             data.SparkExecutorMemory.empty()) {
    data.SparkExecutorMemory = value;
  } else if (key == "spark.executor.instances" && data.SparkNumExecutors == 0) {
    data.SparkNumExecutors = ToInteger(value);
  } else if (key == "cirrun.spark.image") {
    data.Image = value;
  } else {
    if (!data.Conf) {
      data.Conf.emplace();
    }
    data.Conf->emplace_back(setting);
  }
}

// Applies the options that fill a field only; false for every other name.
bool ApplyFieldOption(SparkSubmit& submit, std::string_view opt,
                      std::string_view value) {
  SparkSubmitData& data = submit.SparkSubmitData;
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
    data.*(text->field) = value;
  } else if (const auto* integer = FindFieldOption(kIntegerOptions, opt)) {
    data.*(integer->field) = ToInteger(value);
  } else if (const auto* list = FindFieldOption(kListOptions, opt)) {
    data.*(list->field) = SplitAtEvery(value, ',');
  } else if (opt == "--conf") {
    ApplyConf(data, value);
  } else if (opt == "--logs") {
    submit.Action = ActionName(opt);
    submit.TargetJrId = value;
  } else if (opt == "-f" || opt == "--follow") {
    submit.LogFollow = true;
  } else if (opt == "-n" || opt == "--tail") {
    submit.LogTail = ToInteger(value);
  } else {
    return false;
  }
  return true;
}

// The --high-priority switch, the actions kept in Params and every other
// engine's option, which the service receives in Params only.
void ApplyParamsOption(SparkSubmit& submit, std::string_view opt,
                       std::string_view value) {
  SparkSubmitData& data = submit.SparkSubmitData;
  if (opt == "--high-priority") {
    data.HighPriority = true;  // whatever the value says
  } else {
    ApplyActionOption(submit, opt, value,
                      {kTargetActionsInParams, kBareActions});
  }
  if (!data.Params) {
    data.Params.emplace();
  }
  (*data.Params)[std::string(opt)] = value;
}

}  // namespace

SparkSubmit NewSparkSubmit() {
  SparkSubmit submit;
  submit.SparkSubmitData.Params.emplace();
  return submit;
}

Error ParseSparkArgs(SparkSubmit& submit, const std::vector<std::string>& args,
                     const StrictArgs* strict) {
  const ScanResult scan = ScanArgs(
      args, noValueOpts,
      [&submit](std::string_view name, std::string_view value) {
        Handle(submit, name, value);
        return Error();
      },
      [&submit](std::string_view name) { return HandleUnknown(submit, name); },
      strict);
  if (scan.end == ScanEnd::kFailed) {
    return scan.error;
  }
  // A missing value ends parsing on the spot, before any trailing arguments
  // are collected.
  if (scan.end != ScanEnd::kMissingValue) {
    submit.SparkSubmitData.ExtraArgs.emplace(
        args.begin() + static_cast<std::ptrdiff_t>(scan.rest), args.end());
  }
  return {};
}

void Handle(SparkSubmit& submit, std::string_view opt, std::string_view value) {
  if (ApplyScriptOption(submit.Script, opt, value)) {
    return;
  }
  if (!ApplyFieldOption(submit, opt, value)) {
    ApplyParamsOption(submit, opt, value);
  }
}

bool HandleUnknown(SparkSubmit& submit, std::string_view arg) {
  if (arg.ends_with(".py") || arg.ends_with(".jar")) {
    submit.SparkSubmitData.AppResource = arg;
    return false;
  }
  return true;
}

Error ValidSparkSubmit(const SparkSubmit& submit) {
  if (submit.Action != kActionSubmit) {
    return {};
  }
  return CheckResources(submit.SparkSubmitData, kResourceOptions,
                        kIntegerOptions, kTextOptions);
}

}  // namespace cirrun::engines::spark
