/*
 * Checks that Utf8Arguments turns a wide argument array into UTF-8 strings without the program
 * name, keeping an empty argument.
 */
#include "common/wide_text_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun {
namespace {

TEST(Utf8ArgumentsTest, EveryArgumentAfterTheProgramNameInUtf8) {
  const wchar_t lone_high[] = {L'a', wchar_t{0xD800}, L'b', L'\0'};
  const wchar_t* const argv[] = {
      L"spark-submit.exe", L"--name", L"\u4F5C\u4E1A\u00E9",
      L"\U0001F600",       lone_high, L""};
  EXPECT_EQ(
      Utf8Arguments(6, argv),
      (std::vector<std::string>{"--name", "\xE4\xBD\x9C\xE4\xB8\x9A\xC3\xA9",
                                "\xF0\x9F\x98\x80",
                                "a\xEF\xBF\xBD"
                                "b",
                                ""}));
  EXPECT_TRUE(Utf8Arguments(1, argv).empty());
}

}  // namespace
}  // namespace cirrun
