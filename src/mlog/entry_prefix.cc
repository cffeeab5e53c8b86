// Builds the prefix that names where a log entry was written.
#include "mlog/entry_prefix.h"

#include <fmt/format.h>

#include <array>

#include "mlog/function_name.h"

namespace mlog {

std::string_view LevelLetter(int level) {
  static constexpr std::array<std::string_view, 7> kLetters = {
      "A", "T", "D", "I", "W", "E", "F"};
  // Both bounds are tested while the level is still signed; the cast below would turn -1 into a
  // huge index.
  if (level < 0 || level >= static_cast<int>(kLetters.size())) {
    return "NAN";
  }
  return kLetters[static_cast<size_t>(level)];
}

std::string_view ShortenName(std::string_view name) {
  const size_t slash = name.rfind('/');
  // For example, "src/mlog/log.cc" becomes "log.cc", while "/log.cc" stays whole.
  if (slash == std::string_view::npos || slash == 0) {
    return name;
  }
  return name.substr(slash + 1);
}

std::string EntryPrefix(int level, const std::source_location& where) {
  // Held in a named string because ShortenName returns a view into it, which must stay valid until
  // the text is formatted.
  const std::string function = QualifiedFunctionName(where.function_name());
  return fmt::format("[{}] {}:{} ({}): ", LevelLetter(level),
                     ShortenName(where.file_name()), where.line(),
                     ShortenName(function));
}

}  // namespace mlog
