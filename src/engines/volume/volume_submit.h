// The parsed command line of the tarn engine: the action, the volume to
// delete, the size of a listing and the volume to create.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/record.h"
#include "engines/options/arg_scanner.h"
#include "engines/options/parsed_command.h"
#include "engines/options/secret_files.h"
#include "engines/volume/juice_fs_submit_data.h"
#include "engines/volume/volume_options.h"

namespace cirrun::engines::volume {

/// The actions: SUBMIT (create), KILL (delete) or LIST. TargetJrId is the
/// volume a delete names; the last --delete wins whatever the action.
struct JuiceFsSubmit : ParsedCommand {
  volume::JuiceFsSubmitData JuiceFsSubmitData;
  /// --token and --token-file; not a declared field.
  SecretFileUse TokenFile;

  static constexpr auto Fields() {
    return ParsedCommandFields(
        Field("JuiceFsSubmitData", &JuiceFsSubmit::JuiceFsSubmitData));
  }
};

/// The option switch: applies one recognised option, spelled as in `opts`,
/// with its value; a name the engine does not handle is logged at error level
/// as "Unknown option: <name>" and changes nothing. Never fails.
Error Handle(JuiceFsSubmit& submit, std::string_view opt,
             std::string_view value);

/// Scans a command line (without the program name) into a JuiceFsSubmit
/// with Handle, as ParseOptions does, strictly with `strict`.
inline Error ParseJuiceFsArgs(JuiceFsSubmit& submit,
                              const std::vector<std::string>& args,
                              const StrictArgs* strict = nullptr) {
  return ParseOptions<JuiceFsSubmit, Handle, noValueOpts>(submit, args, strict);
}

/// For a create: the sub-path must be given and begin with "/"; each
/// failure is logged at error level and returned. Success at once for the
/// other actions.
Error ValidJuiceFsSubmit(const JuiceFsSubmit& submit);

/// Reads the token of --token-file into the volume data (TakeSecretFiles).
Error TakeTokenFile(JuiceFsSubmit& submit);

}  // namespace cirrun::engines::volume
