// Parsing and checking the ray engine's command line.
#include "engines/ray/ray_submit.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "common/parse_int.h"
#include "engines/messages.h"
#include "engines/options/action_options.h"
#include "engines/options/field_options.h"
#include "engines/options/script_options.h"
#include "engines/options/submit_checks.h"
#include "engines/ray/ray_options.h"
#include "mlog/log.h"

namespace cirrun::engines::ray {

namespace {

using datas::RaySubmitData;

// The resource options a submit must give, in the order they are checked.
constexpr std::array<std::string_view, 5> kResourceOptions = {
    "--head-cores", "--head-memory", "--worker-cores", "--worker-memory",
    "--num-workers"};

// Memory as the service wants it: 2g becomes 2Gi.
void NormaliseMemory(std::string& memory) {
  // Overwrites the last character whatever it is, so the text must not be empty. A second pass
  // would spoil the value: 2Gi would become 2GGi.
  memory.back() = 'G';
  memory += 'i';
}

}  // namespace

// Script options are tried first, then the field tables, the single options and last the action
// options. -f and --follow are noted by ApplyScriptOption but not consumed, so they still travel
// down this chain.
Error Handle(RaySubmit& submit, std::string_view opt, std::string_view value) {
  if (ApplyScriptOption(submit.Script, opt, value)) {
    return {};
  }
  RaySubmitData& data = submit.RaySubmitData;
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
    // A repeated option replaces the earlier value, unlike --conf, which collects them.
    data.*(text->field) = value;
  } else if (const auto* integer = FindFieldOption(kIntegerOptions, opt)) {
    const DecimalInt parsed = ParseDecimalInt(value);
    if (parsed.status != DecimalStatus::kOk) {
      std::string failure =
          fmt::format("{}, Invalid value for option: {}, must int", opt, value);
      mlog::Errorf("{}", failure);
      return Error(std::move(failure));
    }
    data.*(integer->field) = parsed.value;
  } else if (opt == "--conf") {
    // Only the presence of "=" is checked; an empty key or value passes.
    if (value.find('=') == std::string_view::npos) {
      return Error(fmt::format("Invalid conf option: {}", value));
    }
    // The list is created by the first --conf, so that a submit without one keeps Conf unset
    // rather than empty.
    if (!data.Conf) {
      data.Conf.emplace();
    }
    data.Conf->emplace_back(value);
  } else if (opt == "--high-priority") {
    data.HighPriority = true;  // whatever the value says
  } else if (!ApplyActionOption(submit, opt, value,
                                {kTargetActions, kBareActions})) {
    // An unknown name is no failure: the function still returns success and scanning can go on.
    mlog::Errorf(kUnknownOption, opt);
  }
  return {};
}

Error ValidRaySubmit(RaySubmit& submit) {
  if (submit.Action != kActionSubmit) {
    return {};
  }
  RaySubmitData& data = submit.RaySubmitData;
  if (Error error =
          CheckResources(data, kResourceOptions, kIntegerOptions, kTextOptions);
      !error.ok()) {
    return error;
  }
  if (!data.MountPath.empty() && data.MountPath.front() != '/') {
    return Error("invalid value for option: --mount-path, must be a path");
  }
  // Comes after every check, so a rejected submit keeps its memory values as typed.
  NormaliseMemory(data.RayHeadMemory);
  NormaliseMemory(data.RayWorkerMemory);
  return {};
}

}  // namespace cirrun::engines::ray
