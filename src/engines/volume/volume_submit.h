// The parsed command line of the tarn engine: the action, the volume to
// delete, the size of a listing and the volume to create.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/error.h"
#include "common/record.h"
#include "engines/parsed_command.h"

namespace cirrun::engines::volume {

/// The data of a volume to create; copied into the create request.
struct JuiceFsSubmitData {
  std::string Name;
  std::string Token;
  std::string PathPattern;
  std::string StorageSize;

  static constexpr auto Fields() {
    using S = JuiceFsSubmitData;
    return std::make_tuple(Field("Name", &S::Name),
                           Field("Token", &S::Token, FieldKind::kSecret),
                           Field("PathPattern", &S::PathPattern),
                           Field("StorageSize", &S::StorageSize));
  }
};

/// The actions: SUBMIT (create), KILL (delete) or LIST. TargetJrId is the
/// volume a delete names; the last --delete wins whatever the action.
struct JuiceFsSubmit : ParsedCommand {
  volume::JuiceFsSubmitData JuiceFsSubmitData;

  static constexpr auto Fields() {
    return ParsedCommandFields(
        Field("JuiceFsSubmitData", &JuiceFsSubmit::JuiceFsSubmitData));
  }
};

/// Scans `args` (the command line without the program name) into `submit`
/// with the shared scanner, which refuses a name that is no recognised
/// option.
Error ParseJuiceFsArgs(JuiceFsSubmit& submit,
                       const std::vector<std::string>& args);

/// The option switch: applies one recognised option, spelled as in `opts`,
/// with its value; a name the engine does not handle is logged at error level
/// as "Unknown option: <name>" and changes nothing. Never fails.
void Handle(JuiceFsSubmit& submit, std::string_view opt,
            std::string_view value);

/// For a create: the sub-path must be given and begin with "/"; each
/// failure is logged at error level and returned. Success at once for the
/// other actions.
Error ValidJuiceFsSubmit(const JuiceFsSubmit& submit);

}  // namespace cirrun::engines::volume
