/*
 * Checks how a list of words becomes a Windows command line. An ordinary program gets quoting that
 * its runtime splits back into the same words, while a batch file is run through cmd.exe, which
 * has quoting rules of its own.
 */
#include "api/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace cirrun::api {
namespace {

constexpr const char* kCmd = R"(C:\Windows\System32\cmd.exe)";

TEST(WindowsCommandLineTest, ProgramArgumentsQuotedForTheRuntimeSplit) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string want;
  };
  // Backslashes count as escapes only before a quote. So a\"b needs its backslash doubled and its
  // quote escaped, three backslashes in all, and two trailing ones become four lest they escape
  // the closing quote.
  const std::vector<Case> cases = {
      {"plain", {"helper.exe", "--id", "7"}, "helper.exe --id 7"},
      {"blank and empty",
       {R"(C:\Program Files\h.exe)", ""},
       R"("C:\Program Files\h.exe" "")"},
      {"quote after backslashes", {"h", R"(a\"b)"}, R"(h "a\\\"b")"},
      {"trailing backslashes when quoted", {"h", R"(a b\\)"}, R"(h "a b\\\\")"},
      {"backslashes elsewhere stay", {"h", R"(C:\x\y)"}, R"(h C:\x\y)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto command = WindowsCommandLine(c.words, kCmd);
    ASSERT_OK(command);
    EXPECT_EQ(command.value().application, "");
    EXPECT_EQ(command.value().line, c.want);
  }
}

TEST(WindowsCommandLineTest, BatchFilesRunThroughCmdWithOperatorsQuoted) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string want_after_c;
  };
  // With /s, cmd strips the first and the last quote after /c, hence the extra pair around the
  // whole command. The four quotes after hi are a doubled one, the argument's closing one and the
  // outer one.
  const std::vector<Case> cases = {
      {"any case of the extension",
       {R"(C:\k\Key.CMD)", "a b"},
       R"(""C:\k\Key.CMD" "a b"")"},
      {"operators stay text",
       {"k.bat", "a&b|c>d^e"},
       R"(""k.bat" "a&b|c>d^e"")"},
      {"quotes doubled", {"k.bat", R"(say "hi")"}, R"(""k.bat" "say ""hi"""")"},
      // The system drops them from the name and runs the batch file all the
      // same.
      {"trailing dots and blanks",
       {"k.cmd. .", "a&b"},
       R"(""k.cmd. ." "a&b"")"},
      {"trailing dot", {"k.bat.", "a&b"}, R"(""k.bat." "a&b"")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto command = WindowsCommandLine(c.words, kCmd);
    ASSERT_OK(command);
    EXPECT_EQ(command.value().application, kCmd);
    EXPECT_EQ(command.value().line,
              std::string("cmd.exe /d /e:on /v:off /s /c ") + c.want_after_c);
  }
  // Quotes do not help with these: cmd expands %PATH% inside them too, and a line break ends the
  // command.
  for (const char* word : {"a\nb", "a\rb", "%PATH%"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(testing::ErrorText(WindowsCommandLine({"k.cmd", word}, kCmd)),
              "a batch file cannot take a line break, NUL or % in an "
              "argument");
  }
  // A program gets them as they are.
  EXPECT_EQ(testing::ErrorText(WindowsCommandLine({"k.exe", "%PATH%"}, kCmd)),
            "<ok>");
}

}  // namespace
}  // namespace cirrun::api
