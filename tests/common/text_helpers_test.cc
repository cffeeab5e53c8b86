// The small text helpers every layer shares: ASCII classes, hex digits,
// splitting and header lists.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.h"
#include "common/headers.h"
#include "common/split.h"

namespace cirrun {
namespace {

// The three blank sets differ on purpose: each follows the grammar of the
// text it reads.
TEST(AsciiTest, BlankSetsFollowTheirGrammars) {
  struct Case {
    char c;
    bool space_or_tab;
    bool json_space;
    bool ascii_space;
  };
  // Vertical tab and form feed count only for IsAsciiSpace, and the zero character for none of the
  // three.
  const std::vector<Case> cases = {
      {' ', true, true, true},    {'\t', true, true, true},
      {'\n', false, true, true},  {'\r', false, true, true},
      {'\v', false, false, true}, {'\f', false, false, true},
      {'x', false, false, false}, {'\0', false, false, false},
  };
  for (const Case& c : cases) {
    // Traced as a number, since a control character would be unreadable in a failure message.
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(IsSpaceOrTab(c.c), c.space_or_tab);
    EXPECT_EQ(IsJsonSpace(c.c), c.json_space);
    EXPECT_EQ(IsAsciiSpace(c.c), c.ascii_space);
  }
}

TEST(AsciiTest, HexDigitsInEitherCase) {
  for (int value = 0; value < 16; ++value) {
    EXPECT_EQ(HexDigitValue(kLowerHexDigits[value]), value);
    EXPECT_EQ(HexDigitValue(kUpperHexDigits[value]), value);
  }
  // Six of these sit directly beside a digit range ('/' before '0', ':' after '9', 'g' after 'f'),
  // so a bound that is off by one shows up here. The byte 0x80 is negative where char is signed.
  for (char c : std::string_view("gG/:@`\x80 ")) {
    EXPECT_EQ(HexDigitValue(c), -1) << c;
  }
  std::string out;
  // 0x0F gives "0f": a byte always takes two digits, the leading zero included.
  AppendHexByte(out, 0x0F, kLowerHexDigits);
  AppendHexByte(out, 0xA5, kUpperHexDigits);
  EXPECT_EQ(out, "0fA5");
}

TEST(SplitTest, KeepsEmptyPieces) {
  struct Case {
    std::string_view text;
    std::vector<std::string> want;
  };
  // The pieces are one more than the separators, so an empty text gives one empty piece and ",a,"
  // gives three.
  const std::vector<Case> cases = {
      {"", {""}},
      {"a", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {",a,", {"", "a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitAtEvery(c.text, ','), c.want);
    const std::vector<std::string_view> views = SplitViewsAtEvery(c.text, ',');
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.want);
  }
}

TEST(HeadersTest, NamesCompareWithoutCase) {
  // Host is there twice in different case, and the lookup below returns the first value, "h".
  HeaderList headers = {{"Host", "h"}, {"x-amz-date", "1"}, {"HOST", "g"}};
  EXPECT_EQ(FindHeader(headers, "host"), "h");
  EXPECT_EQ(FindHeader(headers, "X-Amz-Date"), "1");
  EXPECT_EQ(FindHeader(headers, "Accept"), std::nullopt);
  EXPECT_TRUE(HasHeader(headers, "X-AMZ-DATE"));

  SetHeader(headers, "host", "new");
  // Setting "host" removes both old entries and leaves a single one at the end, with the name
  // spelled as the caller passed it.
  EXPECT_EQ(headers, (HeaderList{{"x-amz-date", "1"}, {"host", "new"}}));

  EraseHeader(headers, "X-Amz-Date");
  EXPECT_EQ(headers, (HeaderList{{"host", "new"}}));
  EXPECT_FALSE(HasHeader(headers, "x-amz-date"));
}

}  // namespace
}  // namespace cirrun
