/*
 * Checks how many columns DisplayWidth counts for a text, with the East Asian mode off and on, and
 * how the environment selects that mode. A cluster counts once however many code points it has, a
 * recognised escape sequence counts nothing, and a malformed one counts its printable characters.
 */
#include "console/display_width.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/env_guard.h"

namespace cirrun::console {
namespace {

using cirrun::testing::EnvGuard;

struct WidthCase {
  const char* name;
  std::string text;
  // The two widths differ only for the ambiguous base characters: "αβ" takes 2 columns here and 4
  // in East Asian mode.
  int want_narrow;  // East Asian mode off
  int want_east_asian;
};

TEST(DisplayWidthTest, CountsColumnsByClusterAndEastAsianWidth) {
  // In "\x1b[1234m" the escape character itself has no width, and the six characters after it give
  // 6. A sequence between "e" and its accent is passed over before clusters are formed, so the two
  // still join into one column.
  const std::vector<WidthCase> cases = {
      {"empty", "", 0, 0},
      {"ascii", "WorkSpace", 9, 9},
      {"chinese counts two each", "作业ID", 6, 6},
      {"lenticular brackets are wide", "【STATUS】", 10, 10},
      {"fullwidth latin", "ＡＢ", 4, 4},
      {"combining mark joins its base", "e\u0301x", 2, 2},
      {"lone combining mark", "\u0301", 0, 0},
      {"zero width joiner sequence is one cluster",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, 2},
      {"hangul jamo cluster counts its first width", "\u1100\u1161", 2, 2},
      {"control characters", "a\tb\r", 2, 2},
      {"plus-minus is ambiguous", "±", 1, 2},
      {"greek alpha is ambiguous", "αβ", 2, 4},
      {"ambiguous combining mark stays zero", "a\u0300", 1, 1},
      {"colour escape sequences", "\x1b[31mab\x1b[0m", 2, 2},
      {"bare escape sequences", "\x1b[m\x1b[K\x1b[|", 0, 0},
      {"parameter groups", "\x1b[1;32;100mok", 2, 2},
      {"four digits are no sequence", "\x1b[1234m", 6, 6},
      {"empty group is no sequence", "\x1b[1;m", 4, 4},
      {"other final byte is no sequence", "\x1b[2J", 3, 3},
      {"escape sequence does not split a cluster", "e\x1b[0m\u0301", 1, 1},
      {"invalid bytes count one each", "a\xff\xfe", 3, 3},
      {"truncated sequence", "\xe4\xb8", 2, 2},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayWidth(c.text, /*east_asian=*/false), c.want_narrow);
    EXPECT_EQ(DisplayWidth(c.text, /*east_asian=*/true), c.want_east_asian);
  }
}

TEST(DisplayWidthTest, EastAsianModeOnlyForTheValueOne) {
  // The comparison is exact: " 1" with a leading blank does not switch the mode on.
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {std::nullopt, false}, {"", false},     {"1", true},
      {"0", false},          {"true", false}, {" 1", false},
  };
  for (const auto& [value, want] : cases) {
    SCOPED_TRACE(value.value_or("<unset>"));
    // Declared inside the loop, so each value is in force for one pass only.
    const EnvGuard env("RUNEWIDTH_EASTASIAN", value);
    EXPECT_EQ(EastAsianModeFromEnvironment(), want);
  }
}

}  // namespace
}  // namespace cirrun::console
