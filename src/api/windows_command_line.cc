// Quoting a helper's command line for Windows.
#include "api/windows_command_line.h"

#include "common/ascii_case.h"

namespace cirrun::api {

namespace {

// `word` as CommandLineToArgvW and the C runtime read it back: quoted when
// it is empty or holds a blank or quote, with the backslashes before a quote
// (and before the closing one) doubled.
void AppendProgramArgument(std::string& line, std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == word.npos) {
    line += word;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

// `word` for cmd.exe: inside double quotes its operators are plain text,
// and a doubled quote keeps the quoting on.
void AppendBatchArgument(std::string& line, std::string_view word) {
  line += '"';
  for (const char c : word) {
    line += c;
    if (c == '"') {
      line += '"';
    }
  }
  line += '"';
}

}  // namespace

bool IsBatchFile(std::string_view program) {
  // Windows drops the dots and blanks that end a file name, so "key.cmd."
  // starts key.cmd, and CreateProcess would hand it to cmd.exe with the
  // program quoting, which leaves operators in the arguments live.
  while (!program.empty() && (program.back() == '.' || program.back() == ' ')) {
    program.remove_suffix(1);
  }
  const std::string lower = AsciiLower(program);
  return lower.ends_with(".cmd") || lower.ends_with(".bat");
}

Result<WindowsCommand> WindowsCommandLine(const std::vector<std::string>& words,
                                          std::string_view cmd_exe) {
  WindowsCommand command;
  if (words.empty() || !IsBatchFile(words.front())) {
    for (const std::string& word : words) {
      if (!command.line.empty()) {
        command.line += ' ';
      }
      AppendProgramArgument(command.line, word);
    }
    return command;
  }
  command.application = cmd_exe;
  command.line = "cmd.exe /d /e:on /v:off /s /c \"";
  for (size_t i = 0; i < words.size(); ++i) {
    // cmd.exe ends the command at a line break and expands "%NAME%" even
    // inside quotes; no quoting stops either the same way in every cmd.exe.
    if (words[i].find_first_of(std::string_view("\r\n\0%", 4)) !=
        std::string::npos) {
      return Error(
          "a batch file cannot take a line break, NUL or % in an argument");
    }
    if (i > 0) {
      command.line += ' ';
    }
    AppendBatchArgument(command.line, words[i]);
  }
  command.line += '"';
  return command;
}

}  // namespace cirrun::api
