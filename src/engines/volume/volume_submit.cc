// Parsing and checking the tarn engine's command line.
#include "engines/volume/volume_submit.h"

#include <fmt/format.h>

#include <array>

#include "common/credentials.h"
#include "common/mask.h"
#include "common/parse_int.h"
#include "engines/arg_scanner.h"
#include "engines/field_options.h"
#include "engines/messages.h"
#include "engines/opts.h"
#include "engines/volume/volume_options.h"
#include "mlog/log.h"

namespace cirrun::engines::volume {

namespace {

// A list without a count asks for this many volumes.
constexpr int64_t kDefaultMaxResults = 10;

class JuiceFsOptionHandler final : public OptionHandler {
 public:
  explicit JuiceFsOptionHandler(JuiceFsSubmit& submit) : submit_(submit) {}

  Error Handle(std::string_view name, std::string_view value) override {
    volume::Handle(submit_, name, value);
    return {};
  }
  Result<bool> HandleUnknown(std::string_view name) override {
    mlog::Infof(kUnknownOption, name);
    return Error(fmt::format(kUnknownOption, name));
  }

 private:
  JuiceFsSubmit& submit_;
};

}  // namespace

Error ParseJuiceFsArgs(JuiceFsSubmit& submit,
                       const std::vector<std::string>& args) {
  JuiceFsOptionHandler handler(submit);
  return ScanArgs(args, noValueOpts, handler).error;
}

void Handle(JuiceFsSubmit& submit, std::string_view opt,
            std::string_view value) {
  mlog::Debugf("{} {}", opt, IsCredentialOption(opt) ? kSecretMask : value);
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
    submit.JuiceFsSubmitData.*(text->field) = value;
  } else if (opt == "--list") {
    submit.Action = ActionName(opt);
    // The scanner hands over a count only when it reads as an integer.
    submit.MaxResults =
        value.empty() ? kDefaultMaxResults : ParseDecimalInt(value).value;
  } else if (opt == "--delete") {
    submit.Action = kActionKill;
    submit.TargetJrId = value;
  } else {
    // --engine and --detail-workspace included: this engine has no use for
    // them.
    mlog::Errorf(kUnknownOption, opt);
  }
}

Error ValidJuiceFsSubmit(const JuiceFsSubmit& submit) {
  if (submit.Action != kActionSubmit) {
    return {};
  }
  const std::string& path = submit.JuiceFsSubmitData.PathPattern;
  if (path.empty()) {
    mlog::Errorf("Missing required option: --sub-path");
    return Error("missing required option: --sub-path");
  }
  if (path.front() != '/') {
    mlog::Errorf("Invalid value for option: --sub-path");
    return Error("invalid value for option: --sub-path, must be a path");
  }
  return {};
}

}  // namespace cirrun::engines::volume
