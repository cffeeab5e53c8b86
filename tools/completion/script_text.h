// The pieces every completion script is made of.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

}  // namespace cirrun::completion
