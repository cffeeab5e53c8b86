/*
 * Fixes the text that opens a log entry: the level letter and the shortened file name are checked
 * on their own first, then the whole prefix built from a real source location.
 */
#include "mlog/entry_prefix.h"

#include <gtest/gtest.h>

#include <string>

namespace mlog {
namespace {

TEST(EntryPrefixTest, LevelLetters) {
  // Levels 0 to 6 have letters; 7 and -1 lie just outside and give NAN.
  const std::pair<int, std::string_view> cases[] = {
      {0, "A"}, {1, "T"}, {2, "D"},   {3, "I"},   {4, "W"},
      {5, "E"}, {6, "F"}, {7, "NAN"}, {-1, "NAN"}};
  for (const auto& [level, letter] : cases) {
    EXPECT_EQ(LevelLetter(level), letter) << level;
  }
}

TEST(EntryPrefixTest, ShortensAtLastSlashAfterFirstCharacter) {
  // The first character never counts as a cut, so "/log.cc" stays whole, while "dir/" leaves
  // nothing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/work/main/src/engines/base_client.cc", "base_client.cc"},
      {"src/log.cc", "log.cc"},
      {"log.cc", "log.cc"},
      {"/log.cc", "/log.cc"},  // the only slash is the first character
      {"/", "/"},
      {"dir/", ""},
      {"a//b", "b"},
      {"", ""},
      {"ns::X::Run", "ns::X::Run"},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(ShortenName(name), want) << name;
  }
}

TEST(EntryPrefixTest, NamesLevelFileLineAndFunction) {
  // The line number is read from `here`, but the function name wanted below contains the test's
  // name, so renaming the test means changing both.
  const std::source_location here = std::source_location::current();
  EXPECT_EQ(EntryPrefix(3, here),
            "[I] entry_prefix_test.cc:" + std::to_string(here.line()) +
                " (mlog::{anonymous}::EntryPrefixTest_"
                "NamesLevelFileLineAndFunction_Test::TestBody): ");
}

}  // namespace
}  // namespace mlog
