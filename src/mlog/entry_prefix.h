// The prefix of a log entry: level letter, source file, line and function.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace mlog {

/// The one-letter name of `level` ("A", "T", "D", "I", "W", "E", "F" for 0 to
/// 6), or "NAN" for any other number.
std::string_view LevelLetter(int level);

/// What follows the last "/" of `name` when that "/" is not its first
/// character; otherwise `name` whole.
std::string_view ShortenName(std::string_view name);

/// "[<letter>] <file>:<line> (<function>): " for an entry of `level` written
/// at `where`, the file and function shortened by ShortenName.
std::string EntryPrefix(int level, const std::source_location& where);

}  // namespace mlog
