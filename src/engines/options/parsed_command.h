// What every engine's parsed command line holds beside its own data: the
// action, what it targets and the size of a listing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "common/record.h"
#include "engines/cirrun_client.h"
#include "engines/options/script_options.h"

namespace cirrun::engines {

struct ParsedCommand {
  /// The upper-case action name (kActionSubmit and its siblings); SUBMIT
  /// until an option names another.
  std::string Action = kActionSubmit;
  /// The job run or volume the action works on; for KILL possibly
  /// "id1,id2,...". Engines without such an action leave it empty.
  std::string TargetJrId;
  /// How many items LIST asks for.
  int64_t MaxResults = 0;
  /// Waiting and output; not a declared field.
  ScriptOptions Script;
  /// The actions --wait applies to; an engine whose runs can be waited for
  /// names its own.
  static constexpr std::span<const std::string_view> kWaitActions = {};

  static constexpr auto Fields() {
    using S = ParsedCommand;
    return std::make_tuple(Field("Action", &S::Action),
                           Field("TargetJrId", &S::TargetJrId),
                           Field("MaxResults", &S::MaxResults));
  }
};

/// The fields of an engine's record deriving from ParsedCommand: the shared
/// ones first, then the engine's `own`.
template <class... Decls>
constexpr auto ParsedCommandFields(Decls... own) {
  return std::tuple_cat(ParsedCommand::Fields(), std::make_tuple(own...));
}

}  // namespace cirrun::engines
