// The command line that starts a helper on Windows, where a program gets
// one text and splits it into arguments itself. Plain text, so that the
// quoting is tested on every platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace cirrun::api {

struct WindowsCommand {
  /// The program to start; empty: the system looks up the line's first
  /// word.
  std::string application;
  std::string line;
};

/// Whether `program` is a batch file (".cmd" or ".bat", any case, before
/// any dots and blanks that end the name), which only cmd.exe can run.
bool IsBatchFile(std::string_view program);

/// How to start `words` (the program, then its arguments). A program is
/// given each word quoted as the C runtime splits a command line. A batch
/// file runs through `cmd_exe` ("/d /e:on /v:off /s /c", so that no AutoRun
/// entry or delayed expansion applies): every word in double quotes, a
/// quote in it doubled, so that & | < > ^ reach the script as text. Fails
/// with "a batch file cannot take a line break, NUL or % in an argument":
/// cmd.exe would end the command at the first and expand variables with
/// the last.
Result<WindowsCommand> WindowsCommandLine(const std::vector<std::string>& words,
                                          std::string_view cmd_exe);

}  // namespace cirrun::api
