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
