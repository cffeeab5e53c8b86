/*
 * Checks how control characters are made visible in text, in both line break modes. The modes are
 * expected to differ only in the line break case; the other cases want the same result from both.
 */
#include "common/control_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace cirrun {
namespace {

TEST(ControlsEscapedTest, EscapesEveryControlCharacterButTab) {
  struct Case {
    const char* name;
    std::string text;
    std::string kept;     // LineBreaks::kKept
    std::string escaped;  // LineBreaks::kEscaped
  };
  // The C0 text needs its length of 9, because the zero byte would end it early. The "b" after
  // \x85 starts a new literal, as it would otherwise be read as another hex digit. U+0085 is the
  // bytes C2 85 but comes out as one \x85.
  const Case cases[] = {
      {"plain text and tab", "a\tb c\\n", "a\tb c\\n", "a\tb c\\n"},
      {"line breaks", "one\r\ntwo\n", "one\\x0d\ntwo\n", "one\\r\\ntwo\\n"},
      {"other C0 and DEL", std::string("\x1b[31m\0\x01\x1f\x7f", 9),
       "\\x1b[31m\\x00\\x01\\x1f\\x7f", "\\x1b[31m\\x00\\x01\\x1f\\x7f"},
      {"C1 as its code point",
       "a\xc2\x85"
       "b\xc2\x80\xc2\x9b\xc2\x9f",
       "a\\x85b\\x80\\x9b\\x9f", "a\\x85b\\x80\\x9b\\x9f"},
      {"text beyond C1 kept", "\xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"},
      {"malformed UTF-8 kept, lone C1 bytes escaped",
       "\x85\xc2\xc2\x41\xe0\x80 end\xc2", "\\x85\xc2\xc2\x41\xe0\\x80 end\xc2",
       "\\x85\xc2\xc2\x41\xe0\\x80 end\xc2"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ControlsEscaped(c.text, LineBreaks::kKept), c.kept);
    EXPECT_EQ(ControlsEscaped(c.text, LineBreaks::kEscaped), c.escaped);
  }
}

}  // namespace
}  // namespace cirrun
