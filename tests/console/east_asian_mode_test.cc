/*
 * Checks that EastAsianMode lets a non-empty variable decide, where only "1" means true, and turns
 * to the code page when the variable is unset or empty: "0" with 936 gives false, "" with 936
 * gives true.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/display_width.h"

namespace cirrun::console {
namespace {

TEST(EastAsianModeTest, VariableFirstThenCodePage) {
  struct Case {
    const char* variable;
    std::optional<unsigned> code_page;
    bool want;
  };
  const std::vector<Case> cases = {
      {"1", std::nullopt, true},
      {"1", 437, true},
      {"0", 936, false},
      {"true", 936, false},
      {nullptr, std::nullopt, false},
      {"", std::nullopt, false},
      {nullptr, 932, true},
      {nullptr, 936, true},
      {nullptr, 949, true},
      {nullptr, 950, true},
      {nullptr, 51932, true},
      {"", 936, true},
      {nullptr, 437, false},
      {nullptr, 65001, false},
      {nullptr, 20932, false},
      {nullptr, 54936, false},
  };
  for (const Case& c : cases) {
    // A null variable needs its own text, as streaming a null char pointer is undefined.
    EXPECT_EQ(EastAsianMode(c.variable, c.code_page), c.want)
        << (c.variable ? c.variable : "(unset)") << " "
        << c.code_page.value_or(0);
  }
}

}  // namespace
}  // namespace cirrun::console
