// A secret the run knows never leaves in clear: not on the console, not in
// the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/known_secrets.h"
#include "console/output.h"
#include "mlog/log.h"
#include "support/log_capture.h"

namespace cirrun {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SecretSinksTest, KnownSecretsAreMaskedOnTheConsoleAndInTheLog) {
  RememberSecret("sk-by-value");
  testing::LogCapture log;
  console::ScopedOutputCapture console;
  console::Write("service said: sk-by-value!\n");
  mlog::Errorf("result code: 1, message: {}", "bad sk-by-value");
  EXPECT_EQ(console.Text(), "service said: ******!\n");
  EXPECT_THAT(log.Text(), HasSubstr("message: bad ******\n"));
  EXPECT_THAT(log.Text(), Not(HasSubstr("sk-by-value")));
}

}  // namespace
}  // namespace cirrun
