// Parsing and checking the tarn engine's command line.
#include "engines/volume/volume_submit.h"

#include <array>

#include "engines/messages.h"
#include "engines/options/action_options.h"
#include "engines/options/field_options.h"
#include "engines/options/script_options.h"
#include "engines/volume/volume_options.h"
#include "mlog/log.h"

namespace cirrun::engines::volume {

Error Handle(JuiceFsSubmit& submit, std::string_view opt,
             std::string_view value) {
  if (ApplyScriptOption(submit.Script, opt, value) ||
      NoteSecretFileOption(kTokenFile, submit.TokenFile, opt, value)) {
    return {};
  }
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
    submit.JuiceFsSubmitData.*(text->field) = value;
  } else if (opt == "--delete") {
    submit.Action = kActionKill;
    submit.TargetJrId = value;
  } else if (!ApplyActionOption(submit, opt, value)) {
    // --engine and --detail-workspace included: this engine has no use for
    // them.
    mlog::Errorf(kUnknownOption, opt);
  }
  return {};
}

Error ValidJuiceFsSubmit(const JuiceFsSubmit& submit) {
  // A delete or a list needs no sub-path, so only a create is checked.
  if (submit.Action != kActionSubmit) {
    return {};
  }
  const std::string& path = submit.JuiceFsSubmitData.PathPattern;
  // This test must stay ahead of the next one, because front() on an empty string is undefined.
  if (path.empty()) {
    mlog::Errorf("Missing required option: --sub-path");
    return Error("missing required option: --sub-path");
  }
  // Only the first character counts: "/data" and "/" pass, "data/" is refused.
  if (path.front() != '/') {
    mlog::Errorf("Invalid value for option: --sub-path");
    return Error("invalid value for option: --sub-path, must be a path");
  }
  return {};
}

Error TakeTokenFile(JuiceFsSubmit& submit) {
  const std::array<SecretFileTarget, 1> targets = {
      {{kTokenFile, submit.TokenFile, submit.JuiceFsSubmitData.Token}}};
  return TakeSecretFiles(targets);
}

}  // namespace cirrun::engines::volume
