/*
 * Checks the three ways WriteToConsole delivers a text, chosen by the ConsoleState. An output that
 * is no console gets the bytes, a virtual terminal gets UTF-16 with the escape sequences left in,
 * and other consoles get plain text with attribute changes in between. FakeConsole turns each call
 * on the sink into a tagged string, so the tests compare the order of the calls as well as their
 * content.
 */
#include "console/console_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::console {
namespace {

// Records what reaches the console, in order.
class FakeConsole : public ConsoleSink {
 public:
  void WriteBytes(std::string_view bytes) override {
    events.push_back("bytes:" + std::string(bytes));
  }
  void WriteText(std::u16string_view text) override {
    std::string narrow;
    for (char16_t unit : text) {
      if (unit < 0x80) {
        narrow += static_cast<char>(unit);
      } else {
        // A unit outside ASCII is shown as its decimal value, so 作 (U+4F5C) is recorded as
        // <20316>.
        narrow += "<" + std::to_string(unit) + ">";
      }
    }
    events.push_back("text:" + narrow);
  }
  void SetAttributes(uint16_t attributes) override {
    events.push_back("attr:" + std::to_string(attributes));
  }

  std::vector<std::string> events;
};

// The sum is 31, which the cases below expect as "attr:31" after a reset.
constexpr uint16_t kWhiteOnBlue = 0x0010 | 0x0007 | 0x0008;  // bright white

ConsoleState Console(bool virtual_terminal) {
  return {.is_console = true,
          .virtual_terminal = virtual_terminal,
          .initial_attributes = kWhiteOnBlue,
          .current_attributes = kWhiteOnBlue};
}

TEST(ConsoleWriterTest, PipesAndFilesGetTheBytesUnchanged) {
  FakeConsole sink;
  ConsoleState state;
  WriteToConsole("\x1b[31m作业\n\x1b[0m\r\n", state, sink);
  EXPECT_EQ(sink.events,
            std::vector<std::string>{"bytes:\x1b[31m作业\n\x1b[0m\r\n"});
}

TEST(ConsoleWriterTest, VirtualTerminalConsoleGetsUtf16WithSequences) {
  FakeConsole sink;
  ConsoleState state = Console(true);
  WriteToConsole("\x1b[32mok 作\n\x1b[0m", state, sink);
  EXPECT_EQ(sink.events,
            std::vector<std::string>{"text:\x1b[32mok <20316>\n\x1b[0m"});
}

TEST(ConsoleWriterTest, OtherConsolesGetColoursAsAttributes) {
  // Red is 0x10 | 0x04 = 20 and green is 0x10 | 0x02 = 18. A sequence with several codes gives one
  // attribute call, and an unknown code still makes a call, with the colour unchanged.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  };
  // Red and green keep the blue background and drop the intensity; a reset
  // brings back what was there at start.
  const std::vector<Case> cases = {
      {"red message",
       "\x1b[31mfailed\n\x1b[0m",
       {"attr:20", "text:failed\n", "attr:31"}},
      {"green message", "\x1b[32mok\x1b[0m", {"attr:18", "text:ok", "attr:31"}},
      {"empty reset",
       "a\x1b[31mb\x1b[mc",
       {"text:a", "attr:20", "text:b", "attr:31", "text:c"}},
      {"several codes in one", "\x1b[1;32mx", {"attr:18", "text:x"}},
      {"unknown code leaves the colour", "\x1b[4mx", {"attr:31", "text:x"}},
      {"line sequences vanish", "a\x1b[Kb\x1b[|", {"text:a", "text:b"}},
      {"not a sequence stays text", "\x1b[31x", {"text:\x1b[31x"}},
  };
  for (const Case& c : cases) {
    FakeConsole sink;
    // A new state for each case, since some cases end with a colour still set.
    ConsoleState state = Console(false);
    WriteToConsole(c.text, state, sink);
    EXPECT_EQ(sink.events, c.want) << c.name;
  }
}

TEST(ConsoleWriterTest, ColourLastsAcrossWrites) {
  FakeConsole sink;
  ConsoleState state = Console(false);
  WriteToConsole("\x1b[31m", state, sink);
  WriteToConsole("\x1b[1m", state, sink);
  // The second write holds no colour code, so red from the first one stays: the state carries it
  // between calls.
  EXPECT_EQ(state.current_attributes, 0x0010 | 0x0004);
}

}  // namespace
}  // namespace cirrun::console
