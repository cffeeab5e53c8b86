// The sync engine's parser and checks: command lines to parsed records or
// errors, and what each leaves in the log.
#include "engines/sync/sync_job_submit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/known_secrets.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cirrun::engines::sync {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Every field, credentials in clear, so a failing comparison shows them.
std::string Fields(const SyncJobSubmit& s) {
  const datas::CreateJuiceFsSyncJobRequest& j = s.CreateJuiceFsSyncJobRequest;
  // Only the fields joined here are compared. A field added to the record has to be added here
  // too, or a wrong value in it goes unnoticed.
  return s.Action + "|" + std::to_string(s.MaxResults) + "|" + j.JuiceFsName +
         "|" + j.JuiceFsToken + "|" + j.JuiceFsPath + "|" + j.QvsUrl + "|" +
         j.QvsAccessKeyId + "|" + j.QvsAccessKeySecret + "|" +
         (j.ToQvs ? "true" : "false") + "|" + std::to_string(j.WorkerNum);
}

// A start that passes every check, then `extra`.
std::vector<std::string> Start(std::vector<std::string> extra) {
  std::vector<std::string> args = {"--engine",   "sync", "--name",    "n",
                                   "--token",    "t",    "--qvs-url", "b/dir/",
                                   "--sub-path", "/dir/"};
  // The extra options come last, so one that repeats an option from above replaces its value:
  // Start({"--sub-path", "/dir"}) ends up with the path /dir.
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The record that the options in Start produce. The two have to be changed together.
void Started(SyncJobSubmit& s) {
  s.CreateJuiceFsSyncJobRequest.JuiceFsName = "n";
  s.CreateJuiceFsSyncJobRequest.JuiceFsToken = "t";
  s.CreateJuiceFsSyncJobRequest.QvsUrl = "b/dir/";
  s.CreateJuiceFsSyncJobRequest.JuiceFsPath = "/dir/";
}

TEST(SyncJobSubmitTest, ParseAndValidate) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    // Left null where parsing must fail, in which case neither the record nor the validation is
    // looked at.
    std::function<void(SyncJobSubmit&)> want;  // changes to a fresh record
    std::string want_parse_error;
    std::string want_valid_error;
  };
  const std::vector<Case> cases = {
      {"start with every option",
       Start({"--qvs-access-key", "ak", "--qvs-secret-key=sk", "--to-qvs",
              "--worker-num", "+5"}),
       [](SyncJobSubmit& s) {
         Started(s);
         s.CreateJuiceFsSyncJobRequest.QvsAccessKeyId = "ak";
         s.CreateJuiceFsSyncJobRequest.QvsAccessKeySecret = "sk";
         s.CreateJuiceFsSyncJobRequest.ToQvs = true;
         // A leading plus sign is accepted, so +5 is stored as 5.
         s.CreateJuiceFsSyncJobRequest.WorkerNum = 5;
       },
       "", ""},
      {"to-qvs=false still sets it", Start({"--to-qvs=false"}),
       [](SyncJobSubmit& s) {
         Started(s);
         // The inline value is not read: giving the option at all sets the flag, even as
         // --to-qvs=false.
         s.CreateJuiceFsSyncJobRequest.ToQvs = true;
       },
       "", ""},
      {"to-qvs takes no value",
       {"--to-qvs", "x"},
       nullptr,
       "Unknown option: x",
       ""},
      {"list alone",
       {"--engine", "sync", "--list"},
       [](SyncJobSubmit& s) {
         // A list needs none of the options a start requires, so validation passes without a token
         // or a name.
         s.Action = "LIST";
         // A bare --list asks for 10 results. An explicit 0, as in the next case, is not replaced
         // by this default and leaves MaxResults as in a fresh record.
         s.MaxResults = 10;
       },
       "",
       ""},
      {"list 0",
       {"--list", "0"},
       [](SyncJobSubmit& s) { s.Action = "LIST"; },
       "",
       ""},
      {"worker-num not an integer",
       {"--worker-num", "x"},
       nullptr,
       "ParseInt: parsing \"x\": invalid syntax",
       ""},
      {"worker-num beyond the 64-bit range",
       {"--worker-num", "99999999999999999999"},
       nullptr,
       "ParseInt: parsing \"99999999999999999999\": value out of range",
       ""},
      {"no token comes first",
       {"--name", "n", "--qvs-url", "b", "--sub-path", "/d"},
       [](SyncJobSubmit& s) {
         s.CreateJuiceFsSyncJobRequest.JuiceFsName = "n";
         s.CreateJuiceFsSyncJobRequest.QvsUrl = "b";
         s.CreateJuiceFsSyncJobRequest.JuiceFsPath = "/d";
       },
       "",
       "missing required option: --token"},
      {"no name",
       {"--token", "t"},
       [](SyncJobSubmit& s) {
         // The name, the URL and the path are all missing here, and the name is reported. Together
         // with the next two cases this fixes the order: token, name, --qvs-url, --sub-path.
         s.CreateJuiceFsSyncJobRequest.JuiceFsToken = "t";
       },
       "",
       "missing required option: --name"},
      {"no qvs-url",
       {"--token", "t", "--name", "n"},
       [](SyncJobSubmit& s) {
         s.CreateJuiceFsSyncJobRequest.JuiceFsToken = "t";
         s.CreateJuiceFsSyncJobRequest.JuiceFsName = "n";
       },
       "",
       "missing required option: --qvs-url"},
      {"no sub-path",
       {"--token", "t", "--name", "n", "--qvs-url", "b"},
       [](SyncJobSubmit& s) {
         s.CreateJuiceFsSyncJobRequest.JuiceFsToken = "t";
         s.CreateJuiceFsSyncJobRequest.JuiceFsName = "n";
         s.CreateJuiceFsSyncJobRequest.QvsUrl = "b";
       },
       "",
       "missing required option: --sub-path"},
      {"only one ends with /", Start({"--sub-path", "/dir"}),
       [](SyncJobSubmit& s) {
         Started(s);
         // Start supplies b/dir/ with a slash at the end, and the later --sub-path takes the slash
         // off the path alone, which makes the pair disagree.
         s.CreateJuiceFsSyncJobRequest.JuiceFsPath = "/dir";
       },
       "",
       "invalid value for option: --sub-path or --qvs-url, must both have or "
       "not have / at the end"},
      {"neither ends with /",
       Start({"--sub-path", "/dir", "--qvs-url", "b/dir"}),
       [](SyncJobSubmit& s) {
         Started(s);
         s.CreateJuiceFsSyncJobRequest.JuiceFsPath = "/dir";
         // Both values lose their slash, so they agree again and the check passes.
         s.CreateJuiceFsSyncJobRequest.QvsUrl = "b/dir";
       },
       "", ""},
      {"delete is accepted and ignored",
       {"--delete", "j1"},
       [](SyncJobSubmit&) {},
       "",
       "missing required option: --token"},
      {"a positional argument", {"j1"}, nullptr, "Unknown option: j1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncJobSubmit submit;
    // Unlike the Spark parser, this one returns an error for a malformed or oversized integer and
    // for a positional argument.
    EXPECT_EQ(ParseSyncJobArgs(submit, c.args).message(), c.want_parse_error);
    if (c.want) {
      SyncJobSubmit want;
      c.want(want);
      EXPECT_EQ(Fields(submit), Fields(want));
      // Validation runs on the record just parsed, so its message depends on what parsing stored
      // and not on the raw arguments.
      EXPECT_EQ(ValidSyncJobSubmit(submit).message(), c.want_valid_error);
    }
  }
}

TEST(SyncJobSubmitTest, LogNamesIgnoredOptions) {
  cirrun::testing::LogCapture log;
  SyncJobSubmit submit;
  // One command line covers both kinds of log entry: --delete is logged and skipped, then the bad
  // --worker-num makes the parse fail.
  EXPECT_FALSE(ParseSyncJobArgs(submit, {"--engine", "sync", "--delete", "j1",
                                         "--worker-num", "x"})
                   .ok());
  const std::string text = log.Text();
  // The option --engine is passed over as well, but without a log line.
  EXPECT_THAT(text, Not(HasSubstr("Unknown option: --engine")));
  EXPECT_THAT(text, HasSubstr("[E] "));
  // The line break closes the match, so the entry ends with the option's name and its value j1
  // does not follow.
  EXPECT_THAT(text, HasSubstr("): Unknown option: --delete\n"));
  // The log names the option, while the error returned for the same input carries the ParseInt
  // text.
  EXPECT_THAT(
      text,
      HasSubstr(
          "): Invalid value for option: --worker-num, must be integer\n"));
}

TEST(SyncJobSubmitTest, SecretsFromFilesAfterEveryOtherCheck) {
  cirrun::testing::TempDir dir;
  const auto private_file = [&dir](const std::string& name,
                                   const std::string& content) {
    dir.Write(name, content);
    // Replaces whatever mode the file was created with, leaving read and write access to the owner
    // alone.
    std::filesystem::permissions(dir.path() / name,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write);
    return dir.File(name);
  };
  // The line ending is not part of the secret: the cases expect the value without the newline
  // here, and without the carriage return and newline of the key file below.
  const std::string token = private_file("token", "tk-from-file\n");
  const std::string key = private_file("key", "qk-from-file\r\n");
  const std::string empty = private_file("empty", "");
  // Satisfies the name, URL and path checks but gives no token, so each case decides where the
  // token comes from.
  const std::vector<std::string> job = {"--name", "n",          "--qvs-url",
                                        "b/",     "--sub-path", "/d/"};
  const auto with = [&job](std::vector<std::string> more) {
    // The job's options go in front of the case's own. The vector is taken by value, so the case's
    // list can be extended in place.
    more.insert(more.begin(), job.begin(), job.end());
    return more;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Cases that expect an error leave out the two fields after it, which are then empty strings
    // and are not compared.
    std::string want_error;  // empty: token and key as read below
    std::string want_token;
    std::string want_key;
  };
  // Several cases contain two mistakes to show which is reported first. A missing --name wins over
  // a token file that does not exist, and so does giving both the key and the key file, so these
  // checks come before any file is read.
  const std::vector<Case> cases = {
      {"both files",
       with({"--token-file", token, "--qvs-secret-key-file=" + key}), "",
       "tk-from-file", "qk-from-file"},
      {"a token file stands for --token", with({"--token-file", token}), "",
       "tk-from-file", ""},
      {"other checks come first",
       {"--token-file", dir.File("none")},
       "missing required option: --name"},
      {"token and token file", with({"--token", "t", "--token-file", token}),
       "options --token and --token-file exclude each other"},
      {"key and key file",
       with({"--token-file", dir.File("none"), "--qvs-secret-key-file", key,
             "--qvs-secret-key", "k"}),
       "options --qvs-secret-key and --qvs-secret-key-file exclude each "
       "other"},
      {"an unreadable token file", with({"--token-file", dir.File("none")}),
       "cannot use --token-file " + dir.File("none") +
           ": no such file or directory"},
      {"an empty key file",
       with({"--token", "t", "--qvs-secret-key-file", empty}),
       "cannot use --qvs-secret-key-file " + empty + ": it is empty"},
      {"a list reads the files too",
       {"--list", "--token-file", empty},
       "cannot use --token-file " + empty + ": it is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncJobSubmit submit;
    // Parsing succeeds in each case, even when a named file does not exist or two options exclude
    // each other. Those errors belong to the later steps.
    ASSERT_OK(ParseSyncJobArgs(submit, c.args));
    Error error = ValidSyncJobSubmit(submit);
    if (error.ok()) {
      // The files are read only once validation has passed, so an earlier error is not overwritten
      // by one about a file.
      error = TakeSyncSecretFiles(submit);
    }
    EXPECT_EQ(error.message(), c.want_error);
    if (c.want_error.empty()) {
      EXPECT_EQ(submit.CreateJuiceFsSyncJobRequest.JuiceFsToken, c.want_token);
      EXPECT_EQ(submit.CreateJuiceFsSyncJobRequest.QvsAccessKeySecret,
                c.want_key);
      // Reading the token from its file also registers it as a known secret, so text that contains
      // it is masked from then on.
      EXPECT_EQ(MaskKnownSecrets(c.want_token), "******");
    }
  }
}

}  // namespace
}  // namespace cirrun::engines::sync
