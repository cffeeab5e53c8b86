// The spark engine's option tables: what its parser does with each name, and
// what the shell completion offers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/spark_submit.h"
#include "engines/options/field_options.h"
#include "engines/options/option_names.h"
#include "engines/options/script_options.h"

namespace cirrun::engines::spark {

/// Options of the spark engine that take no value.
inline constexpr std::array<std::string_view, 8> noValueOpts = {
    "-f",     "--follow",         "--version", "--list", "--detail-workspace",
    "--wait", "--cancel-on-exit", "--dry-run"};

template <class Member>
using SparkFieldOption = engines::FieldOption<datas::SparkSubmitData, Member>;

/// Options that only fill a field of the submission data; none of them is
/// kept in Params.
inline constexpr std::array<SparkFieldOption<std::string>, 5> kTextOptions = {{
    {"--name", &datas::SparkSubmitData::Name},
    {"--class", &datas::SparkSubmitData::Class},
    {"--driver-memory", &datas::SparkSubmitData::SparkDriverMemory},
    {"--executor-memory", &datas::SparkSubmitData::SparkExecutorMemory},
    {"--proxy-user", &datas::SparkSubmitData::ProxyUser},
}};
inline constexpr std::array<SparkFieldOption<int64_t>, 3> kIntegerOptions = {{
    {"--driver-cores", &datas::SparkSubmitData::SparkDriverCores},
    {"--executor-cores", &datas::SparkSubmitData::SparkExecutorCores},
    {"--num-executors", &datas::SparkSubmitData::SparkNumExecutors},
}};
inline constexpr std::array<SparkFieldOption<Strings>, 6> kListOptions = {{
    {"--jars", &datas::SparkSubmitData::Jars},
    {"--files", &datas::SparkSubmitData::Files},
    {"--py-files", &datas::SparkSubmitData::PyFiles},
    {"--archives", &datas::SparkSubmitData::Archives},
    {"--packages", &datas::SparkSubmitData::Packages},
    {"--cache-file", &datas::SparkSubmitData::CacheFile},
}};

/// Action options that also name their job run; --logs is the one of them
/// that is not kept in Params.
inline constexpr std::array<std::string_view, 3> kTargetActionsInParams = {
    "--status", "--detail", "--kill"};
inline constexpr std::array<std::string_view, 2> kBareActions = {
    "--version", "--detail-workspace"};
/// The options the parser matches one by one, outside the tables above.
inline constexpr std::array<std::string_view, 8> kSingleOptions = {
    "--conf", "--logs", "-f",     "--follow",
    "-n",     "--tail", "--list", "--high-priority"};

/// Every option name the parser gives a meaning of its own. Any other name
/// of `opts` is only passed on to the service in Params, so this list, not
/// `opts`, is what the engine offers; it is the usage block's list plus
/// --high-priority, less --engine.
inline std::vector<std::string_view> HandledOptions() {
  return OptionNames(kTextOptions, kIntegerOptions, kListOptions,
                     kTargetActionsInParams, kBareActions, kSingleOptions,
                     kScriptOptionNames);
}

}  // namespace cirrun::engines::spark
