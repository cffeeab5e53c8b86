#include "emulator/server/script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_text.h"

namespace cirrun::emulator {
namespace {

TEST(ScriptTest, RejectsScriptsThatCannotBePlayed) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "script: expected a JSON object"},
      {R"({"Actions":[{"Replies":[{}]}]})", "script: action #1 has no name"},
      {R"({"Actions":[{"Action":"A","Replies":[]}]})",
       "script: action A has no replies"},
      {R"({"Actions":[{"Action":"A","Replies":[{}]},{"Action":"A","Replies":[{}]}]})",
       "script: action A appears twice"},
      {R"({"Actions":[{"Action":"A","Replies":[{},{"Status":99}]}]})",
       "script: action A reply #2: Status 99 is not 100..599"},
      {R"({"Actions":[{"Action":"A","Replies":[{"DelayMs":-1}]}]})",
       "script: action A reply #1: DelayMs -1 is not 0..60000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT(testing::ErrorText(Script::Parse(c.text)),
                ::testing::StartsWith(c.error));
  }
}

}  // namespace
}  // namespace cirrun::emulator
