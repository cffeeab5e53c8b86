// Helpers on Windows: batch files through cmd.exe with their arguments
// intact, a Unicode path on the command line, and a time-out that ends the
// helper.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "api/credential_process.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using cirrun::testing::TempDir;

class CredentialProcessWin32Test : public ::testing::Test {
 protected:
  // A batch file of `lines` as a quoted command-line word.
  std::string Batch(const std::string& name, const std::string& lines) {
    dir_.Write(cirrun::testing::PathFromUtf8(name), "@echo off\r\n" + lines);
    return "'" + dir_.File(name) + "'";
  }

  TempDir dir_;
};

TEST_F(CredentialProcessWin32Test, BatchFilesGetTheirArgumentsAsGiven) {
  // %2 keeps its quotes, so the operators in it stay text for the echo too.
  const std::string helper =
      Batch("ключ helper.cmd",
            "echo {\"AccessKeyId\":\"%~1\",\"AccessKeySecret\":%2}\r\n");
  auto key = RunCredentialProcess(helper + " 'AK 1' 's&e|c<r>t^'");
  ASSERT_OK(key);
  EXPECT_EQ(key.value().AccessKeyId, "AK 1");
  EXPECT_EQ(key.value().AccessKeySecret, "s&e|c<r>t^");
  // Named with a dot after the extension, which the system drops.
  const std::string dotted =
      "'" + dir_.File("ключ helper.cmd") + ".' 'AK 1' 'x&echo.{}' '\"&echo {}'";
  key = RunCredentialProcess(dotted);
  ASSERT_OK(key);
  EXPECT_EQ(key.value().AccessKeyId, "AK 1");
  EXPECT_EQ(key.value().AccessKeySecret, "x&echo.{}");
}

TEST_F(CredentialProcessWin32Test, FailuresOfABatchFile) {
  const std::string failing =
      Batch("fails.bat", "echo printed\r\nexit /b 3\r\n");
  EXPECT_EQ(ErrorText(RunCredentialProcess(failing)),
            "credential process " + dir_.File("fails.bat") + ": exit status 3");
  const std::string endless = Batch("endless.cmd", ":again\r\ngoto again\r\n");
  EXPECT_EQ(
      ErrorText(RunCredentialProcess(endless, std::chrono::milliseconds(500))),
      "credential process " + dir_.File("endless.cmd") +
          ": timed out after 500ms");
  EXPECT_EQ(ErrorText(RunCredentialProcess(failing + " 100%")),
            "credential process " + dir_.File("fails.bat") +
                ": cannot start: a batch file cannot take a line break, NUL "
                "or % in an argument");
  const std::string missing = dir_.File("missing.exe");
  EXPECT_TRUE(
      ErrorText(RunCredentialProcess("'" + missing + "'"))
          .starts_with("credential process " + missing + ": cannot start: "));
}

}  // namespace
}  // namespace cirrun::api
