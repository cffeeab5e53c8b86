#include "console/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cirrun::console {
namespace {

// The Unicode data the tables were generated from (Debian's unicode-data).
std::string UnicodeDataDir() {
  const char* dir = std::getenv("CIRRUN_UNICODE_DIR");
  return dir != nullptr ? dir : "/usr/share/unicode";
}

// Every line of the conformance file: "÷ 0020 × 0308 ÷ # comment", where ÷
// marks a boundary and × none.
TEST(GraphemeBreakerTest, FollowsTheConformanceFile) {
  std::ifstream file(UnicodeDataDir() + "/auxiliary/GraphemeBreakTest.txt");
  ASSERT_TRUE(file) << "unicode-data is missing";
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    if (line.empty()) {
      continue;
    }
    std::istringstream tokens(line);
    std::string token;
    tokens >> token;  // the boundary before the first code point
    GraphemeBreaker breaker;
    bool want_break = true;
    std::string done;
    while (tokens >> token) {
      if (token == "\xC3\xB7") {  // ÷
        want_break = true;
        continue;
      }
      if (token == "\xC3\x97") {  // ×
        want_break = false;
        continue;
      }
      const auto code_point =
          static_cast<char32_t>(std::stoul(token, nullptr, 16));
      EXPECT_EQ(breaker.StartsCluster(code_point), want_break)
          << "before " << token << " in " << line << " after" << done;
      done += " " + token;
    }
    ++checked;
  }
  EXPECT_GT(checked, 500);
}

TEST(DecodeUtf8Test, AcceptsScalarValuesOnly) {
  struct Case {
    std::string text;
    size_t want_length;
    char32_t want_code_point;
  };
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
    if (c.want_length > 0) {
      EXPECT_EQ(code_point, c.want_code_point) << c.text;
      std::string encoded;
      AppendUtf8(encoded, code_point);
      EXPECT_EQ(encoded, c.text);
    }
  }
}

TEST(CharWidthTest, MarksControlsAndWideCharacters) {
  EXPECT_EQ(CharWidth(U'a'), 1);
  EXPECT_EQ(CharWidth(U'\u0000'), 0);
  EXPECT_EQ(CharWidth(U'\u0301'), 0);      // non-spacing mark
  EXPECT_EQ(CharWidth(U'\u200B'), 0);      // format character
  EXPECT_EQ(CharWidth(U'\u00AD'), 1);      // the soft hyphen shows
  EXPECT_EQ(CharWidth(U'\u0903'), 0);      // spacing mark, not wide
  EXPECT_EQ(CharWidth(U'\u4F5C'), 2);      // CJK ideograph
  EXPECT_EQ(CharWidth(U'\uFF21'), 2);      // fullwidth A
  EXPECT_EQ(CharWidth(U'\U0001F600'), 2);  // emoji presentation
  EXPECT_EQ(CharWidth(U'\U0003FFFD'), 1);  // unassigned
  EXPECT_EQ(CharWidth(U'\U000E0001'), 0);  // language tag
}

TEST(ToUpperTest, SimpleMappings) {
  EXPECT_EQ(ToUpper(U'a'), U'A');
  EXPECT_EQ(ToUpper(U'Z'), U'Z');
  EXPECT_EQ(ToUpper(U'\u00E9'), U'\u00C9');
  EXPECT_EQ(ToUpper(U'\u03B1'), U'\u0391');
  EXPECT_EQ(ToUpper(U'\u00DF'), U'\u1E9E');  // one character for one
  EXPECT_EQ(ToUpper(U'\u4F5C'), U'\u4F5C');
  EXPECT_EQ(ToUpper(U'1'), U'1');
}

}  // namespace
}  // namespace cirrun::console
