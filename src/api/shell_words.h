// A command line split into words the way a POSIX shell splits quoted
// words, with nothing expanded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace cirrun::api {

/// The words of `line`: blanks (space, tab, line break) separate words
/// outside quotes; '...' keeps everything inside as it is; "..." keeps
/// everything but a backslash before $ ` " \ or a line break, which quotes
/// that character (a backslash and line break vanish); outside quotes a
/// backslash quotes the next character. Variables, globs, tildes and
/// operators are ordinary characters. Fails with "unterminated quote" or
/// "backslash at the end".
Result<std::vector<std::string>> SplitShellWords(std::string_view line);

}  // namespace cirrun::api
