#include "console/message.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/output.h"
#include "console/service_text.h"
#include "console/stdout_redirect.h"
#include "support/env_guard.h"

namespace cirrun::console {
namespace {

using cirrun::testing::EnvGuard;

// Leaves the colour decision as the test found it.
class MessageTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a colour set by one test does not reach the next.
  ~MessageTest() override { SetColorEnabled(saved_color_); }

  // The colour is set before the callback runs, because the messages depend on it. The text is
  // taken while the capture is still alive.
  std::string Capture(bool color, const std::function<void()>& print) {
    SetColorEnabled(color);
    ScopedOutputCapture capture;
    print();
    return capture.Text();
  }

 private:
  // Initialised when the fixture is built, before a test body can change the setting.
  bool saved_color_ = ColorEnabled();
};

struct MessageCase {
  const char* name;
  bool color;
  // A callback rather than a finished text, so that nothing prints until Capture has set the
  // colour and started collecting.
  std::function<void()> print;
  std::string want;
};

TEST_F(MessageTest, ColourMessages) {
  // With colour on, the line break comes before the reset, whether the format had one or it was
  // added. Without arguments the braces of a text made at run time stay as they are. The width -1
  // is known only at run time, and the unformatted format is printed in place of an error.
  const std::vector<MessageCase> cases = {
      {"existing line break is kept, reset after it", true,
       [] { Green("正在执行【{}】操作...\n", "STATUS"); },
       "\x1b[32m正在执行【STATUS】操作...\n\x1b[0m"},
      {"missing line break is added inside the colour", true,
       [] { Red("Kill JobRunId: 【{}】 Success", "jr-1"); },
       "\x1b[31mKill JobRunId: 【jr-1】 Success\n\x1b[0m"},
      {"colour off writes the text only", false,
       [] { Red("Kill JobRunId: 【{}】 Success", "jr-1"); },
       "Kill JobRunId: 【jr-1】 Success\n"},
      {"empty format becomes a line break", true, [] { Red(""); },
       "\x1b[31m\n\x1b[0m"},
      {"empty format without colour", false, [] { Green(""); }, "\n"},
      {"no argument prints a text made at run time literally", false,
       [] { Green(std::string("100% done {}")); }, "100% done {}\n"},
      {"arguments fill placeholders", false,
       [] { Green("Get JobRunId: 【{}】 Status: 【{}】", "jr-2", 3); },
       "Get JobRunId: 【jr-2】 Status: 【3】\n"},
      {"a width the compile-time check cannot judge leaves the format", false,
       [] { Red("[{:{}}]", "x", -1); }, "[{:{}}]\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Capture(c.color, c.print), c.want);
  }
}

TEST_F(MessageTest, PlainTextAndLines) {
  // PrintLine puts a blank between operands even if one already ends in a blank, hence the two
  // after "body:". It also ends the line, which Printf leaves to the caller.
  const std::vector<MessageCase> cases = {
      {"printf adds nothing", true, [] { Printf("id={} ", 7); }, "id=7 "},
      {"printf without arguments is literal", false,
       [] { Printf(std::string("50%{}")); }, "50%{}"},
      {"operand ending in a blank gives two blanks", true,
       [] { PrintLine("body: ", "x"); }, "body:  x\n"},
      {"operands in their value forms", false,
       [] { PrintLine("result:", 3, true, Error("bad")); },
       "result: 3 true bad\n"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Capture(c.color, c.print), c.want);
  }
}

TEST(ColorDecisionTest, EnvironmentAndTerminal) {
  struct Case {
    std::optional<std::string> no_color;
    std::optional<std::string> term;
    bool terminal;
    bool want;
  };
  // NO_COLOR counts as soon as it is set, even to an empty text. TERM must be exactly "dumb" to
  // turn colour off, so "dumber" and an unset TERM leave it on.
  const std::vector<Case> cases = {
      {std::nullopt, "xterm", true, true},
      {std::nullopt, std::nullopt, true, true},
      {std::nullopt, "xterm", false, false},
      {"", "xterm", true, false},
      {"1", "xterm", true, false},
      {std::nullopt, "dumb", true, false},
      {std::nullopt, "dumber", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("NO_COLOR=" + c.no_color.value_or("<unset>") +
                 " TERM=" + c.term.value_or("<unset>") +
                 " terminal=" + std::to_string(c.terminal));
    const EnvGuard no_color("NO_COLOR", c.no_color);
    const EnvGuard term("TERM", c.term);
    EXPECT_EQ(ColorWanted(c.terminal), c.want);
  }
}

// InitColor against real outputs: a pseudo-terminal gets colour, a file not.
TEST_F(MessageTest, InitColorDetectsTheTerminal) {
  const EnvGuard no_color("NO_COLOR", std::nullopt);
  const EnvGuard term("TERM", "xterm");

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);

  bool on_terminal = false;
  bool on_file = true;
  bool escaped_on_terminal = false;
  bool escaped_on_file = true;
  bool escaped_without_colour = false;
  {
    StdoutRedirect redirect(terminal);
    InitColor(Stream::kStdout);
    on_terminal = ColorEnabled();
    escaped_on_terminal = ServiceTextEscaped();
    // Service text is escaped on a terminal whatever the colour decision.
    const EnvGuard no_colour("NO_COLOR", "");
    InitColor(Stream::kStdout);
    escaped_without_colour = ServiceTextEscaped();
  }
  {
    StdoutRedirect redirect(::fileno(file));
    InitColor(Stream::kStdout);
    on_file = ColorEnabled();
    escaped_on_file = ServiceTextEscaped();
  }
  std::fclose(file);
  ::close(terminal);
  ::close(master);
  EXPECT_TRUE(on_terminal);
  EXPECT_FALSE(on_file);
  EXPECT_TRUE(escaped_on_terminal);
  EXPECT_TRUE(escaped_without_colour);
  EXPECT_FALSE(escaped_on_file);
}

}  // namespace
}  // namespace cirrun::console
