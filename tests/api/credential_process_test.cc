/*
 * Runs RunCredentialProcess on small shell scripts and checks the key it reads from their JSON,
 * the error for each kind of failure and the time limit. The fixture writes a script and returns
 * it quoted for the command line, and the tests add arguments or a limit. Errors must name the
 * program but not repeat what it printed, as that could hold a secret.
 */
#include "api/credential_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/known_secrets.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::api {
namespace {

using cirrun::testing::ErrorText;
using cirrun::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// Every helper prints this, so a failure text that quotes the output shows.
constexpr const char* kPrinted = "printed-by-helper";

class CredentialProcessTest : public ::testing::Test {
 protected:
  // An executable shell script of `body`, as a quoted command line word.
  std::string Script(const std::string& name, const std::string& body) {
    dir_.Write(name, "#!/bin/sh\n" + body + "\n");
    const std::string path = dir_.File(name);
    ::chmod(path.c_str(), 0700);
    // The single quotes keep the path one word even if it holds blanks. Errors show it without
    // them.
    return "'" + path + "'";
  }

  TempDir dir_;
};

TEST_F(CredentialProcessTest, ReadsTheKeyFromTheJsonItPrints) {
  // The script puts its two arguments into the JSON, so the result also proves that the quoted
  // 'proc secret 1' arrived as a single argument.
  const std::string helper = Script(
      "helper",
      R"(printf '{"Version":1,"AccessKeyId":"%s","AccessKeySecret":"%s"}' "$1" "$2")");
  auto key = RunCredentialProcess(helper + " AK-1 'proc secret 1'");
  ASSERT_OK(key);
  EXPECT_EQ(key.value().AccessKeyId, "AK-1");
  EXPECT_EQ(key.value().AccessKeySecret, "proc secret 1");
  // Running the helper is enough to have its secret masked; no settings need to be loaded.
  EXPECT_EQ(MaskKnownSecrets("x proc secret 1 y"), "x ****** y");
}

TEST_F(CredentialProcessTest, FailuresNameTheProgramAndNeverItsOutput) {
  const std::string not_key =
      "output is not a JSON object with AccessKeyId and AccessKeySecret";
  struct Case {
    const char* name;
    std::string body;  // of the script; empty: the line as it is
    std::string line;
    std::string want_reason;
  };
  // A shell killed by signal 9 is reported as 128 + 9 = 137. "yes x" never stops printing, so the
  // reading must end at a size limit and not at the end of the output.
  const std::vector<Case> cases = {
      {"exit status", std::string("echo ") + kPrinted + "; exit 3", "",
       "exit status 3"},
      {"killed by a signal", "kill -9 $$", "", "exit status 137"},
      {"garbage", std::string("echo ") + kPrinted, "", not_key},
      {"not an object", "echo '[1]'", "", not_key},
      {"a member that is no string",
       R"(echo '{"AccessKeyId":"a","AccessKeySecret":7}')", "", not_key},
      {"a member missing", R"(echo '{"AccessKeyId":"a"}')", "", not_key},
      {"an empty secret", R"(echo '{"AccessKeyId":"a","AccessKeySecret":""}')",
       "", not_key},
      {"too much output", "yes x", "", not_key},
      {"cannot be found", "", "/nonexistent/helper --id",
       "cannot start: no such file or directory"},
      {"not executable", "", "/dev/null", "cannot start: permission denied"},
      {"unterminated quote", "", "helper 'x",
       "cannot start: unterminated quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = c.body.empty() ? c.line : Script("helper", c.body);
    // For a plain line the program is the text before the first blank. Without a blank, find gives
    // npos and substr keeps the whole line, as for /dev/null.
    const std::string program =
        c.body.empty() ? line.substr(0, line.find(' ')) : dir_.File("helper");
    const std::string error = ErrorText(RunCredentialProcess(line));
    EXPECT_EQ(error, "credential process " + program + ": " + c.want_reason);
    EXPECT_THAT(error, Not(HasSubstr(kPrinted)));
  }
}

TEST_F(CredentialProcessTest, ATimeOutEndsEveryProcessTheHelperStarted) {
  // The helper's child holds the output open: the limit, not its end,
  // must end the wait.
  const std::string helper = Script("helper", "sleep 30 & sleep 30");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      ErrorText(RunCredentialProcess(helper, std::chrono::milliseconds(300))),
      "credential process " + dir_.File("helper") + ": timed out after 300ms");
  // Five seconds leaves room for a slow machine yet is far below the 30 that waiting for either
  // sleep would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace cirrun::api
