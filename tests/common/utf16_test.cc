/*
 * Checks the conversions between UTF-16 and UTF-8 in both directions, with well-formed and with
 * malformed text. Bad input makes neither direction fail: a stray unit or byte becomes U+FFFD,
 * which is EF BF BD in UTF-8, and the text around it is kept.
 */
#include "common/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(Utf8FromUtf16Test, UnpairedSurrogatesBecomeReplacement) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string want;
  };
  // Some literals are split before a "b" because a hex escape would take that letter as another
  // digit. In "high before pair" the first D83D is replaced alone and the second still joins DE00.
  const std::vector<Case> cases = {
      {"empty", u"", ""},
      {"ascii", u"abc", "abc"},
      {"bmp", u"\u4F5C\u4E1A\u00E9", "\xE4\xBD\x9C\xE4\xB8\x9A\xC3\xA9"},
      {"astral pair", u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {"lone high",
       {u'a', char16_t{0xD800}, u'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {"lone high at end", {u'a', char16_t{0xDBFF}}, "a\xEF\xBF\xBD"},
      {"lone low",
       {char16_t{0xDC00}, u'b'},
       "\xEF\xBF\xBD"
       "b"},
      {"reversed pair",
       {char16_t{0xDE00}, char16_t{0xD83D}},
       "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"high before pair",
       {char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8FromUtf16(c.text), c.want);
  }
}

TEST(Utf16FromUtf8Test, InvalidBytesBecomeReplacement) {
  struct Case {
    const char* name;
    std::string text;
    std::u16string want;
  };
  // One replacement comes out per bad byte, so the cut-short E4 BD gives two.
  const std::vector<Case> cases = {
      {"empty", "", u""},
      {"bmp", "\xE4\xBD\x9C", u"\u4F5C"},
      {"astral", "a\xF0\x9F\x98\x80", u"a\U0001F600"},
      {"stray and cut short", "x\xFFy\xE4\xBD", u"x\uFFFDy\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16FromUtf8(c.text), c.want);
  }
}

}  // namespace
}  // namespace cirrun
