/*
 * Checks that EnvironmentValue takes a UTF-8 name and returns the UTF-8 form of what the wide
 * Windows environment holds. One variable goes through all the values in turn, so each read must
 * show the latest change.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/environment.h"

namespace cirrun {
namespace {

// The variable is set and removed through the wide API, as a user's shell
// would, and read back as UTF-8.
TEST(EnvironmentValueTest, ReadsTheWideEnvironment) {
  // The same name in two encodings: U+914D is E9 85 8D and U+7F6E is E7 BD AE in UTF-8.
  const wchar_t* const name = L"CIRRUN_TEST_\u914D\u7F6E";
  const std::string utf8_name = "CIRRUN_TEST_\xE9\x85\x8D\xE7\xBD\xAE";
  // 5000 characters become 15000 bytes in UTF-8, far beyond the 260 of MAX_PATH.
  const std::wstring long_value(5000, L'\u914D');
  struct Case {
    const char* label;
    const wchar_t* value;  // nullptr: unset
    const char* want;      // nullptr: unset
  };
  std::string long_want;
  for (size_t i = 0; i < long_value.size(); ++i) {
    long_want += "\xE9\x85\x8D";
  }
  const Case cases[] = {
      {"chinese folder", L"Z:\\tmp\\\u914D\u7F6E dir",
       "Z:\\tmp\\\xE9\x85\x8D\xE7\xBD\xAE dir"},
      {"empty", L"", ""},
      {"longer than a path", long_value.c_str(), long_want.c_str()},
      {"unset", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A null value deletes the variable, which must read back as a null pointer and not as empty
    // text.
    ASSERT_NE(SetEnvironmentVariableW(name, c.value), 0);
    const char* value = EnvironmentValue(utf8_name.c_str());
    if (c.want == nullptr) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(std::string(value), c.want);
    }
  }
  // A low surrogate with no high one before it has no UTF-8 form. It becomes U+FFFD, the bytes EF
  // BF BD, and the "x" after it is kept.
  const wchar_t lone_low[] = {wchar_t{0xDC00}, L'x', L'\0'};
  ASSERT_NE(SetEnvironmentVariableW(name, lone_low), 0);
  EXPECT_EQ(std::string(EnvironmentValue(utf8_name.c_str())), "\xEF\xBF\xBDx");
  SetEnvironmentVariableW(name, nullptr);
}

}  // namespace
}  // namespace cirrun
