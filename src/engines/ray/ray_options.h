// The ray engine's option tables: what its parser does with each name, and
// what the shell completion offers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/ray_submit.h"
#include "engines/options/field_options.h"
#include "engines/options/option_names.h"
#include "engines/options/script_options.h"

namespace cirrun::engines::ray {

/// Options of the ray engine that take no value.
inline constexpr std::array<std::string_view, 5> noValueOpts = {
    "--list", "--detail-workspace", "--wait", "--cancel-on-exit", "--dry-run"};

template <class Member>
using RayFieldOption = engines::FieldOption<datas::RaySubmitData, Member>;

inline constexpr std::array<RayFieldOption<std::string>, 9> kTextOptions = {{
    {"--name", &datas::RaySubmitData::Name},
    {"--head-memory", &datas::RaySubmitData::RayHeadMemory},
    {"--worker-memory", &datas::RaySubmitData::RayWorkerMemory},
    {"--entrypoint-cmd", &datas::RaySubmitData::EntrypointCmd},
    {"--entrypoint-resource", &datas::RaySubmitData::EntrypointResource},
    {"--runtime-env", &datas::RaySubmitData::RuntimeEnv},
    {"--image", &datas::RaySubmitData::Image},
    {"--tarn-id", &datas::RaySubmitData::JuiceFs},
    {"--mount-path", &datas::RaySubmitData::MountPath},
}};
inline constexpr std::array<RayFieldOption<int64_t>, 4> kIntegerOptions = {{
    {"--head-cores", &datas::RaySubmitData::RayHeadCores},
    {"--worker-cores", &datas::RaySubmitData::RayWorkerCores},
    {"--num-workers", &datas::RaySubmitData::RayWorkerNum},
    {"--worker-gpus", &datas::RaySubmitData::RayWorkerGpus},
}};
/// Action options that name their job run, and those that take no value.
inline constexpr std::array<std::string_view, 3> kTargetActions = {
    "--kill", "--status", "--detail"};
inline constexpr std::array<std::string_view, 1> kBareActions = {
    "--detail-workspace"};
/// The options the parser matches one by one, outside the tables above.
inline constexpr std::array<std::string_view, 3> kSingleOptions = {
    "--conf", "--high-priority", "--list"};

/// Every option name the parser gives a meaning to; it logs any other name
/// of `opts` as unknown.
inline std::vector<std::string_view> HandledOptions() {
  return OptionNames(kTextOptions, kIntegerOptions, kTargetActions,
                     kSingleOptions, kBareActions, kScriptOptionNames);
}

}  // namespace cirrun::engines::ray
