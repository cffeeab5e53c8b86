// The pieces every completion script is made of.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine_options.h"

namespace cirrun::completion {

/// The opening comment of every script; "#" opens a comment in each shell.
inline constexpr std::string_view kScriptHeader =
    "# Shell completion of spark-submit, written at build time from the\n"
    "# client's option tables; edits here are lost.\n\n";

/// `words` in order, each between two `quote`s, with `separator` between
/// two of them. The names joined here hold no quote character of any of the
/// shells.
std::string Join(std::span<const std::string_view> words,
                 std::string_view separator = " ", std::string_view quote = "");

/// One of the lists every engine has.
using EngineList =
    std::span<const std::string_view> (*)(const EngineOptions& engine);

/// How a shell writes the tables a script is made from.
struct TableSyntax {
  /// A variable `name` holding `words`.
  std::string (*list)(std::string_view name,
                      std::span<const std::string_view> words);
  /// A table `name` from each engine's name to its `pick`.
  std::string (*engine_table)(std::string_view name,
                              const std::vector<EngineOptions>& engines,
                              EngineList pick);
  /// The names of the four: every option, the engine names, the offered
  /// names and the names without a value.
  std::string_view all, engines, offered, no_value;
  /// What stands between the two lists and the two tables.
  std::string_view gap;
};

/// The tables in `syntax`: every option of `all_options` and the names of
/// `engines` as lists, then each engine's offered names and names without a
/// value as tables.
std::string Tables(const std::vector<EngineOptions>& engines,
                   std::span<const std::string_view> all_options,
                   const TableSyntax& syntax);

}  // namespace cirrun::completion
