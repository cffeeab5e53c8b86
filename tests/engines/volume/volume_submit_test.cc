// The tarn engine's parser and checks: command lines to parsed records or
// errors, and what each leaves in the log.
#include "engines/volume/volume_submit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cirrun::engines::volume {
namespace {

using ::testing::HasSubstr;

// Every field, credentials in clear, so a failing comparison shows them.
std::string Fields(const JuiceFsSubmit& s) {
  // The values are joined in one fixed order, so a single comparison covers the whole record and a
  // mismatch shows which place differs.
  const JuiceFsSubmitData& d = s.JuiceFsSubmitData;
  return s.Action + "|" + s.TargetJrId + "|" + std::to_string(s.MaxResults) +
         "|" + d.Name + "|" + d.Token + "|" + d.PathPattern + "|" +
         d.StorageSize;
}

// Each case parses its arguments into a fresh record and compares that with another fresh record
// changed by `want`, so a field the case does not mention must keep its default. The parsed record
// then goes on to validation.
TEST(JuiceFsSubmitTest, ParseAndValidate) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::function<void(JuiceFsSubmit&)> want;  // changes to a fresh record
    // Both error texts are compared in full; an empty one means that the step must report no
    // message.
    std::string want_parse_error;
    std::string want_valid_error;
  };
  // Parsing and validation fail separately: a record may parse well and still be refused for its
  // sub-path. In the case of ignored names, `--list` is taken as the value of `--class`, so the
  // action stays at its default.
  const std::vector<Case> cases = {
      {"create",
       {"--engine", "tarn", "--name", "demo", "--sub-path", "/data",
        "--storage-size", "100Gi", "--token=tk"},
       [](JuiceFsSubmit& s) {
         // The braces fill the members by position: name, token, path, size. Reordering the struct
         // would put these values in the wrong fields.
         s.JuiceFsSubmitData = {"demo", "tk", "/data", "100Gi"};
       },
       "",
       ""},
      {"list alone",
       {"--engine", "tarn", "--list"},
       [](JuiceFsSubmit& s) {
         s.Action = "LIST";
         // A bare `--list` means ten results; the case below shows that a count given as the next
         // word replaces it.
         s.MaxResults = 10;
       },
       "",
       ""},
      {"list 0",
       {"--list", "0"},
       [](JuiceFsSubmit& s) { s.Action = "LIST"; },
       "",
       ""},
      {"list drops an inline count",
       {"--list=5"},
       [](JuiceFsSubmit& s) {
         s.Action = "LIST";
         // Ten and not 5: a count counts only as a separate word, not after an equals sign.
         s.MaxResults = 10;
       },
       "",
       ""},
      {"delete",
       {"--delete", "abc"},
       [](JuiceFsSubmit& s) {
         s.Action = "KILL";
         s.TargetJrId = "abc";
       },
       "",
       ""},
      {"the last action wins, the target stays",
       {"--delete", "abc", "--list"},
       [](JuiceFsSubmit& s) {
         // The later option overwrites the action but does not clear what `--delete` stored, so a
         // LIST record can carry a target id.
         s.Action = "LIST";
         s.TargetJrId = "abc";
         s.MaxResults = 10;
       },
       "",
       ""},
      {"detail-workspace changes nothing",
       {"--detail-workspace"},
       [](JuiceFsSubmit&) {},
       "",
       "missing required option: --sub-path"},
      {"sub-path not a path",
       {"--name", "demo", "--sub-path", "data"},
       [](JuiceFsSubmit& s) {
         s.JuiceFsSubmitData.Name = "demo";
         // The parser stores the text as given; the missing leading slash is noticed only by the
         // validation.
         s.JuiceFsSubmitData.PathPattern = "data";
       },
       "",
       "invalid value for option: --sub-path, must be a path"},
      {"sub-path without a value",
       {"--sub-path"},
       [](JuiceFsSubmit&) {},
       "",
       "missing required option: --sub-path"},
      {"ignored names consume their value",
       {"--class", "--list", "--sub-path", "/d"},
       [](JuiceFsSubmit& s) { s.JuiceFsSubmitData.PathPattern = "/d"; },
       "",
       ""},
      {"a positional argument",
       {"--engine", "tarn", "demo"},
       nullptr,
       "Unknown option: demo",
       ""},
      {"unknown name with a value",
       {"--size=3"},
       nullptr,
       "Unknown option: --size",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JuiceFsSubmit submit;
    EXPECT_EQ(ParseJuiceFsArgs(submit, c.args).message(), c.want_parse_error);
    // A null `want` marks a case whose parsing fails; what the record then holds is not checked.
    if (c.want) {
      JuiceFsSubmit want;
      c.want(want);
      EXPECT_EQ(Fields(submit), Fields(want));
      EXPECT_EQ(ValidJuiceFsSubmit(submit).message(), c.want_valid_error);
    }
  }
}

// An option can be logged as unknown and still not fail the parse: `--engine` and a `--name`
// without its value both leave log lines while the call succeeds.
TEST(JuiceFsSubmitTest, LogNamesIgnoredOptionsAndFailedChecks) {
  // Created before the parse, so that it catches the lines of both calls below.
  cirrun::testing::LogCapture log;
  JuiceFsSubmit submit;
  ASSERT_OK(ParseJuiceFsArgs(submit, {"--engine", "tarn", "--name"}));
  EXPECT_EQ(ValidJuiceFsSubmit(submit).message(),
            "missing required option: --sub-path");
  const std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("[E] "));
  // The match starts at the end of the line's prefix, so whatever stands before the parenthesis is
  // left open.
  EXPECT_THAT(text, HasSubstr("): Unknown option: --engine\n"));
  EXPECT_THAT(text, HasSubstr("): Missing value for option: --name\n"));
  EXPECT_THAT(text, HasSubstr("): Missing required option: --sub-path\n"));
}

// Parsing only takes in the option; the token is in the record after TakeTokenFile has run.
TEST(JuiceFsSubmitTest, TheTokenFileFillsTheToken) {
  cirrun::testing::TempDir dir;
  // The final line feed must not become part of the token, as the comparison below shows.
  dir.Write("token", "tk-volume-file\n");
  // Comes after the write, because an ordinary owner could no longer write to the file with this
  // mode.
  std::filesystem::permissions(dir.path() / "token",
                               std::filesystem::perms::owner_read);
  JuiceFsSubmit submit;
  ASSERT_OK(ParseJuiceFsArgs(
      submit, {"--sub-path", "/d", "--token-file", dir.File("token")}));
  ASSERT_OK(TakeTokenFile(submit));
  EXPECT_EQ(submit.JuiceFsSubmitData.Token, "tk-volume-file");

  // Giving both options passes the parser, here with the inline form of one; the conflict is
  // reported when the token file is taken.
  JuiceFsSubmit both;
  ASSERT_OK(ParseJuiceFsArgs(
      both, {"--token-file=" + dir.File("token"), "--token", "t"}));
  EXPECT_EQ(TakeTokenFile(both).message(),
            "options --token and --token-file exclude each other");
}

}  // namespace
}  // namespace cirrun::engines::volume
