// The strict parse: what it refuses that the engines' own parses skip or
// ignore, and the texts it refuses with.
#pragma once

#include <string_view>
#include <vector>

#include "common/error.h"
#include "engines/engine_names.h"

namespace cirrun::engines {

/// What a strict parse of one engine's command line holds to.
struct StrictArgs {
  /// The engine's name, as the refusals write it.
  std::string_view engine;
  /// The names of `opts` that the engine gives a meaning to: its own, the
  /// options for scripts and --engine.
  std::vector<std::string_view> handled;
};

/// The rules for `engine`, whose parser gives a meaning to the names of
/// `own` (the options for scripts and --engine are added).
StrictArgs StrictArgsFor(const EngineName& engine,
                         std::vector<std::string_view> own);

/// The refusal of `name`, an argument that is no recognised option:
/// "unknown option <name>", followed by " (did you mean <option>?)" when one
/// handled name is nearer than every other and at most 2 edits away
/// (EditDistance).
Error UnknownOptionRefusal(const StrictArgs& strict, std::string_view name);

/// "option <name> does not apply to the <engine> engine" for a recognised
/// name the engine does not handle; else success.
Error CheckStrictName(const StrictArgs& strict, std::string_view name);

/// For --engine written as "--engine=<value>" (`inline_value`) or with a
/// value that names no engine: "unknown engine <value>: must be spark, ray,
/// tarn or sync". Success for every other option.
Error CheckStrictValue(std::string_view name, std::string_view value,
                       bool inline_value);

/// "option <name> needs a value": the last argument is an option that
/// takes one.
Error MissingValueRefusal(std::string_view name);

/// How many edits make `a` into `b`, each adding, removing or replacing a
/// character or swapping two neighbours.
size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace cirrun::engines
