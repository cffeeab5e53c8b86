#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(DecodeUtf8Test, AcceptsScalarValuesOnly) {
  struct Case {
    std::string text;
    size_t want_length;
    char32_t want_code_point;
  };
  // C0 AF carries the bits of 0x2F in two bytes where one is enough, so it is refused.
  const std::vector<Case> cases = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE4\xBD\x9C", 3, U'\u4F5C'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"\xC0\xAF", 0, 0},          // overlong "/"
      {"\xE0\x80\xAF", 0, 0},      // overlong, three bytes
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xE4\xBD", 0, 0},          // cut short
      {"\x80", 0, 0},              // a lone continuation byte
      {"\xC3(", 0, 0},             // continuation missing
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    char32_t code_point = 0;
    EXPECT_EQ(DecodeUtf8(c.text, code_point), c.want_length) << c.text;
    // After a 0 the code point is not looked at.
    if (c.want_length > 0) {
      EXPECT_EQ(code_point, c.want_code_point) << c.text;
      std::string encoded;
      AppendUtf8(encoded, code_point);
      EXPECT_EQ(encoded, c.text);
    }
  }
}

TEST(Utf8CutPositionTest, NeverSplitsAWellFormedCharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t limit;
    size_t want;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0, 0},
      {"limit past the end", "abc", 5, 3},
      {"limit at the end", "abc", 3, 3},
      {"ascii", "abc", 1, 1},
      {"limit zero", "\xC3\xA9", 0, 0},
      {"two bytes across",
       "\xC3\xA9"
       "b",
       1, 0},
      {"two bytes before",
       "\xC3\xA9"
       "b",
       2, 2},
      {"three bytes, one in",
       "a\xE4\xBD\x9C"
       "b",
       2, 1},
      {"three bytes, two in",
       "a\xE4\xBD\x9C"
       "b",
       3, 1},
      {"three bytes before",
       "a\xE4\xBD\x9C"
       "b",
       4, 4},
      {"four bytes, three in",
       "a\xF0\x9F\x98\x80"
       "b",
       4, 1},
      {"four bytes before",
       "a\xF0\x9F\x98\x80"
       "b",
       5, 5},
      {"at the start of the text", "\xF0\x9F\x98\x80", 3, 0},
      {"stray continuation bytes",
       "a\x80\x80"
       "b",
       2, 2},
      {"stray byte after a character",
       "\xC3\xA9\x80"
       "b",
       3, 3},
      {"character after a stray byte", "\x80\xC3\xA9", 2, 1},
      {"sequence cut short",
       "a\xE4\xBD"
       "b",
       2, 2},
      {"overlong form", "\xC0\xAF", 1, 1},
      {"surrogate", "\xED\xA0\x80", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8CutPosition(c.text, c.limit), c.want);
  }
}

}  // namespace
}  // namespace cirrun
