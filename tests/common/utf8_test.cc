/*
 * Checks that DecodeUtf8 returns the byte count of a character and hands back its code point, or
 * returns 0 for malformed bytes. What it accepts then goes through AppendUtf8, which must restore
 * the same bytes.
 */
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

}  // namespace
}  // namespace cirrun
