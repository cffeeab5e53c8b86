/*
 * Checks the splitting of one command line into words by POSIX shell quoting rules, with
 * variables, globs and operators left as plain text. Input that a shell would see as unfinished
 * must give an error instead of words.
 */
#include "api/shell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace cirrun::api {
namespace {

using Words = std::vector<std::string>;

TEST(ShellWordsTest, SplitsAsAShellWouldWithoutExpanding) {
  struct Case {
    const char* name;
    std::string line;
    Words want;
  };
  // Inside double quotes a backslash goes only before a character it can escape: \$ becomes $,
  // while \n keeps both characters. Empty quotes still make a word, so an empty argument is not
  // lost.
  const std::vector<Case> cases = {
      {"blanks separate",
       " vault\tread  -field=x \n",
       {"vault", "read", "-field=x"}},
      {"single quotes keep all", R"('a b\c "d"')", {R"(a b\c "d")"}},
      {"double quotes escape few",
       R"("a \"b\" \$c \\ \n")",
       {R"(a "b" $c \ \n)"}},
      {"backslash outside quotes", R"(a\ b c\\d \'e)", {"a b", R"(c\d)", "'e"}},
      {"quotes join a word", R"(pre'fix'"post")", {"prefixpost"}},
      {"empty quotes are a word", "'' \"\" x", {"", "", "x"}},
      {"nothing expands",
       "$HOME ~/x *.json a|b;c",
       {"$HOME", "~/x", "*.json", "a|b;c"}},
      {"Windows path in single quotes",
       R"('C:\tools\key.cmd' --id 7)",
       {R"(C:\tools\key.cmd)", "--id", "7"}},
      {"blank line", "  \t", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto words = SplitShellWords(c.line);
    ASSERT_OK(words);
    EXPECT_EQ(words.value(), c.want);
  }
}

TEST(ShellWordsTest, RefusesWhatAShellWouldWaitOn) {
  // In the third line the backslash escapes the last quote, which therefore does not close the
  // word.
  for (const char* line : {"'open", "a \"open", "\"a\\\"", "end\\"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(testing::ErrorText(SplitShellWords(line)), "<ok>");
  }
  EXPECT_EQ(testing::ErrorText(SplitShellWords("'x")), "unterminated quote");
  EXPECT_EQ(testing::ErrorText(SplitShellWords("x\\")), "backslash at the end");
}

}  // namespace
}  // namespace cirrun::api
