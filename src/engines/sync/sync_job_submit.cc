// Parsing and checking the sync engine's command line.
#include "engines/sync/sync_job_submit.h"

#include <fmt/format.h>

#include <array>

#include "common/parse_int.h"
#include "engines/messages.h"
#include "engines/options/action_options.h"
#include "engines/options/field_options.h"
#include "engines/options/script_options.h"
#include "engines/sync/sync_options.h"
#include "mlog/log.h"

namespace cirrun::engines::sync {

namespace {

using datas::CreateJuiceFsSyncJobRequest;

// The conversion's own failure text: it names the conversion and quotes the
// value.
Error ConversionError(std::string_view value, DecimalStatus status) {
  // Every status but kOutOfRange reads as a syntax error, so callers must rule out kOk first. A
  // value of "3x" that fails to parse gives: ParseInt: parsing "3x": invalid syntax.
  return Error(fmt::format("ParseInt: parsing \"{}\": {}", value,
                           status == DecimalStatus::kOutOfRange
                               ? "value out of range"
                               : "invalid syntax"));
}

// Ties a request field to the option that fills it, so one loop can test the field through its
// member pointer and name the option in the message.
struct Requirement {
  std::string CreateJuiceFsSyncJobRequest::*field;
  std::string_view option;
};

// The options a start needs, in the order they are checked.
constexpr std::array<Requirement, 4> kRequired = {{
    {&CreateJuiceFsSyncJobRequest::JuiceFsToken, "--token"},
    {&CreateJuiceFsSyncJobRequest::JuiceFsName, "--name"},
    {&CreateJuiceFsSyncJobRequest::QvsUrl, "--qvs-url"},
    {&CreateJuiceFsSyncJobRequest::JuiceFsPath, "--sub-path"},
}};

}  // namespace

Error Handle(SyncJobSubmit& submit, std::string_view opt,
             std::string_view value) {
  if (ApplyScriptOption(submit.Script, opt, value) ||
      NoteSecretFileOption(kTokenFile, submit.TokenFile, opt, value) ||
      NoteSecretFileOption(kQvsSecretKeyFile, submit.QvsSecretKeyFile, opt,
                           value)) {
    return {};
  }
  CreateJuiceFsSyncJobRequest& job = submit.CreateJuiceFsSyncJobRequest;
  if (const auto* text = FindFieldOption(kTextOptions, opt)) {
    job.*(text->field) = value;
  } else if (opt == "--to-qvs") {
    job.ToQvs = true;  // an inline value such as =false is dropped
  } else if (opt == "--worker-num") {
    const DecimalInt parsed = ParseDecimalInt(value);
    if (parsed.status != DecimalStatus::kOk) {
      mlog::Errorf("Invalid value for option: {}, must be integer", opt);
      return ConversionError(value, parsed.status);
    }
    job.WorkerNum = parsed.value;
  } else if (opt != "--engine" && !ApplyActionOption(submit, opt, value)) {
    mlog::Errorf(kUnknownOption, opt);
  }
  return {};
}

Error ValidSyncJobSubmit(const SyncJobSubmit& submit) {
  if (submit.Action != kActionSubmit) {
    return {};
  }
  const CreateJuiceFsSyncJobRequest& job = submit.CreateJuiceFsSyncJobRequest;
  for (const Requirement& required : kRequired) {
    // The token file is read once every check has passed.
    const bool from_file = required.option == kTokenFile.value_option &&
                           submit.TokenFile.path.has_value();
    if ((job.*(required.field)).empty() && !from_file) {
      mlog::Errorf("Missing required option: {}", required.option);
      return Error(fmt::format("missing required option: {}", required.option));
    }
  }
  if (job.JuiceFsPath.ends_with('/') != job.QvsUrl.ends_with('/')) {
    mlog::Errorf(
        "Invalid value for option: --sub-path or --qvs-url, must both have or "
        "not have / at the end");
    return Error(
        "invalid value for option: --sub-path or --qvs-url, must both have or "
        "not have / at the end");
  }
  return {};
}

Error TakeSyncSecretFiles(SyncJobSubmit& submit) {
  CreateJuiceFsSyncJobRequest& job = submit.CreateJuiceFsSyncJobRequest;
  const std::array<SecretFileTarget, 2> targets = {{
      {kTokenFile, submit.TokenFile, job.JuiceFsToken},
      {kQvsSecretKeyFile, submit.QvsSecretKeyFile, job.QvsAccessKeySecret},
  }};
  return TakeSecretFiles(targets);
}

}  // namespace cirrun::engines::sync
