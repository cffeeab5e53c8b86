// The parsed command line of the spark engine: the action, the job run it
// targets, the driver-log view settings and the Spark application to submit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/spark_submit.h"
#include "common/error.h"
#include "common/record.h"
#include "engines/options/parsed_command.h"
#include "engines/options/strict_args.h"

namespace cirrun::engines::spark {

/// The actions: SUBMIT, STATUS, DETAIL, KILL, LIST, LOGS, VERSION or
/// DETAIL-WORKSPACE.
struct SparkSubmit : ParsedCommand {
  static constexpr std::array<std::string_view, 3> kWaitActionNames = {
      kActionSubmit, kActionStatus, kActionLogs};
  static constexpr std::span<const std::string_view> kWaitActions =
      kWaitActionNames;
  /// Driver-log lines to show from the end.
  int64_t LogTail = 200;
  bool LogFollow = false;
  datas::SparkSubmitData SparkSubmitData;

  static constexpr auto Fields() {
    using S = SparkSubmit;
    return ParsedCommandFields(Field("LogTail", &S::LogTail),
                               Field("LogFollow", &S::LogFollow),
                               Field("SparkSubmitData", &S::SparkSubmitData));
  }
};

/// A fresh command line: the defaults above, with `Params` an empty map and
/// every list unset.
SparkSubmit NewSparkSubmit();

/// Scans `args` (the command line without the program name) into `submit`.
/// Arguments after the application resource, a name ending in ".py" or
/// ".jar", become `ExtraArgs` unparsed; other unrecognised arguments are
/// skipped. An option that needs a value but ends the command line is only
/// logged; parsing stops there and `ExtraArgs` stays unset. Never fails,
/// unless `strict` is given: then it fails as a strict ScanArgs does, on an
/// unrecognised argument before the resource too.
Error ParseSparkArgs(SparkSubmit& submit, const std::vector<std::string>& args,
                     const StrictArgs* strict = nullptr);

/// The option switch: applies one recognised option, spelled as in `opts`,
/// with its value ("" for an option without value).
void Handle(SparkSubmit& submit, std::string_view opt, std::string_view value);

/// Takes an unrecognised argument: a name ending in ".py" or ".jar" becomes
/// the application resource and the result is false (stop scanning); any
/// other is skipped and the result is true.
bool HandleUnknown(SparkSubmit& submit, std::string_view arg);

/// For a submit, the first of the resource checks that fails, as the text
/// shown to the user; success for every other action.
Error ValidSparkSubmit(const SparkSubmit& submit);

}  // namespace cirrun::engines::spark
