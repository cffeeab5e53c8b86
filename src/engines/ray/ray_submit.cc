// Parsing and checking the ray engine's command line.
#include "engines/ray/ray_submit.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>

#include "common/parse_int.h"
#include "engines/arg_scanner.h"
#include "engines/field_options.h"
#include "engines/messages.h"
#include "engines/opts.h"
#include "engines/ray/ray_options.h"
#include "engines/submit_checks.h"
#include "mlog/log.h"

namespace cirrun::engines::ray {

namespace {

using datas::RaySubmitData;

// Memory as the service wants it: 2g becomes 2Gi.
void NormaliseMemory(std::string& memory) {
  memory.back() = 'G';
  memory += 'i';
}

}  // namespace

Error ParseRayArgs(RaySubmit& submit, const std::vector<std::string>& args) {
  return ScanArgs(args, noValueOpts, std::bind_front(Handle, std::ref(submit)))
      .error;
}

Error Handle(RaySubmit& submit, std::string_view opt, std::string_view value) {
  RaySubmitData& data = submit.RaySubmitData;
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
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
    if (value.find('=') == std::string_view::npos) {
      return Error(fmt::format("Invalid conf option: {}", value));
    }
    if (!data.Conf) {
      data.Conf.emplace();
    }
    data.Conf->emplace_back(value);
  } else if (opt == "--high-priority") {
    data.HighPriority = true;  // whatever the value says
  } else if (Contains(kTargetActions, opt)) {
    submit.Action = ActionName(opt);
    submit.TargetJrId = value;
  } else if (opt == "--list") {
    submit.Action = ActionName(opt);
    submit.MaxResults = ListCount(value);
  } else if (opt == "--detail-workspace") {
    submit.Action = ActionName(opt);
  } else {
    mlog::Errorf(kUnknownOption, opt);
  }
  return {};
}

Error ValidRaySubmit(RaySubmit& submit) {
  if (submit.Action != kActionSubmit) {
    return {};
  }
  RaySubmitData& data = submit.RaySubmitData;
  if (Error error = CheckCount(data.RayHeadCores, "--head-cores");
      !error.ok()) {
    return error;
  }
  if (Error error = CheckMemory(data.RayHeadMemory, "--head-memory");
      !error.ok()) {
    return error;
  }
  NormaliseMemory(data.RayHeadMemory);
  if (Error error = CheckCount(data.RayWorkerCores, "--worker-cores");
      !error.ok()) {
    return error;
  }
  if (Error error = CheckMemory(data.RayWorkerMemory, "--worker-memory");
      !error.ok()) {
    return error;
  }
  NormaliseMemory(data.RayWorkerMemory);
  if (Error error = CheckCount(data.RayWorkerNum, "--num-workers");
      !error.ok()) {
    return error;
  }
  if (!data.MountPath.empty() && data.MountPath.front() != '/') {
    return Error("invalid value for option: --mount-path, must be a path");
  }
  return {};
}

}  // namespace cirrun::engines::ray
