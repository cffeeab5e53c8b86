// Parsing and checking the ray engine's command line.
#include "engines/ray/ray_submit.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "common/credentials.h"
#include "common/mask.h"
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

// A list without a count asks for this many job runs.
constexpr int64_t kDefaultMaxResults = 10;

// Memory as the service wants it: 2g becomes 2Gi.
void NormaliseMemory(std::string& memory) {
  memory.back() = 'G';
  memory += 'i';
}

Error ApplyOption(RaySubmit& submit, std::string_view opt,
                  std::string_view value) {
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
    // The scanner hands over a count only when it reads as an integer.
    submit.MaxResults =
        value.empty() ? kDefaultMaxResults : ParseDecimalInt(value).value;
  } else if (opt == "--detail-workspace") {
    submit.Action = ActionName(opt);
  } else {
    mlog::Errorf(kUnknownOption, opt);
  }
  return {};
}

class RayOptionHandler final : public OptionHandler {
 public:
  explicit RayOptionHandler(RaySubmit& submit) : submit_(submit) {}

  Error Handle(std::string_view name, std::string_view value) override {
    return ray::Handle(submit_, name, value);
  }
  Result<bool> HandleUnknown(std::string_view name) override {
    mlog::Infof(kUnknownOption, name);
    return Error(fmt::format(kUnknownOption, name));
  }

 private:
  RaySubmit& submit_;
};

}  // namespace

Error ParseRayArgs(RaySubmit& submit, const std::vector<std::string>& args) {
  RayOptionHandler handler(submit);
  return ScanArgs(args, noValueOpts, handler).error;
}

Error Handle(RaySubmit& submit, std::string_view opt, std::string_view value) {
  mlog::Debugf("{} {}", opt, IsCredentialOption(opt) ? kSecretMask : value);
  return ApplyOption(submit, opt, value);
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
