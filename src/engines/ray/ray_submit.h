// The parsed command line of the ray engine: the action, the job run it
// targets, the size of a listing and the Ray job to submit.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/ray_submit.h"
#include "common/error.h"
#include "common/record.h"
#include "engines/options/arg_scanner.h"
#include "engines/options/parsed_command.h"
#include "engines/ray/ray_options.h"

namespace cirrun::engines::ray {

/// The actions: SUBMIT, KILL, LIST, STATUS, DETAIL or DETAIL-WORKSPACE.
struct RaySubmit : ParsedCommand {
  static constexpr std::array<std::string_view, 2> kWaitActionNames = {
      kActionSubmit, kActionStatus};
  static constexpr std::span<const std::string_view> kWaitActions =
      kWaitActionNames;
  /// Conf stays unset (sent as null) until a --conf fills it.
  datas::RaySubmitData RaySubmitData;

  static constexpr auto Fields() {
    return ParsedCommandFields(
        Field("RaySubmitData", &RaySubmit::RaySubmitData));
  }
};

/// The option switch: applies one recognised option, spelled as in `opts`,
/// with its value. Fails, with the text also logged at error level, for an
/// integer option whose value is no 64-bit decimal integer ("<option>,
/// Invalid value for option: <value>, must int"); fails, unlogged, for a
/// --conf value without "=" ("Invalid conf option: <value>"). A name the
/// engine does not handle is logged at error level as "Unknown option:
/// <name>" and changes nothing.
Error Handle(RaySubmit& submit, std::string_view opt, std::string_view value);

/// Scans a command line (without the program name, the engine option
/// included) into a RaySubmit with Handle, as ParseOptions does, strictly
/// with `strict`.
inline Error ParseRayArgs(RaySubmit& submit,
                          const std::vector<std::string>& args,
                          const StrictArgs* strict = nullptr) {
  return ParseOptions<RaySubmit, Handle, noValueOpts>(submit, args, strict);
}

/// For a submit: the first check that fails, as the text shown to the user;
/// on success both memory values end in "Gi" (4g becomes 4Gi). Success at once
/// for other actions. Logs nothing.
Error ValidRaySubmit(RaySubmit& submit);

}  // namespace cirrun::engines::ray
