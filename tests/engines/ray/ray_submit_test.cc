// The ray engine's parser and checks: command lines to parsed records or
// errors, and what each leaves in the log.
#include "engines/ray/ray_submit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/render.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace cirrun::engines::ray {
namespace {

using ::testing::HasSubstr;

// A submission that passes every check.
const std::vector<std::string> kValid = {
    "--engine",       "ray", "--head-cores",    "2",  "--head-memory", "4g",
    "--worker-cores", "2",   "--worker-memory", "8G", "--num-workers", "3"};

// Works on a copy, so kValid stays as it is for the other tests. The extras go last because a
// later option replaces an earlier one of the same name.
std::vector<std::string> ValidWith(std::vector<std::string> extra) {
  std::vector<std::string> args = kValid;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Each case parses into a fresh record and compares it with another fresh record changed by
// `want`. Error cases leave `want` null, so what the parser had filled in before it failed is not
// checked.
TEST(RaySubmitTest, ParseRayArgs) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::function<void(RaySubmit&)> want;  // changes to a fresh RaySubmit
    std::string want_error;                // "" when parsing succeeds
  };
  const std::vector<Case> cases = {
      {"only the engine", {"--engine", "ray"}, [](RaySubmit&) {}, ""},
      {"every data option",
       {"--name=my=job",
        "--head-cores",
        "+2",
        "--head-memory",
        "4g",
        "--worker-cores=-1",
        "--worker-memory",
        "8G",
        "--num-workers",
        "3",
        "--worker-gpus",
        "0",
        "--entrypoint-cmd",
        "python main.py",
        "--entrypoint-resource",
        "oss://b/main.py",
        "--runtime-env",
        "{}",
        "--image",
        "img",
        "--tarn-id",
        "jfs-1",
        "--mount-path",
        "/data",
        "--high-priority=false"},
       [](RaySubmit& s) {
         auto& d = s.RaySubmitData;
         // Only the first "=" separates the name from the value, so "--name=my=job" keeps
         // "my=job".
         d.Name = "my=job";
         // A leading plus sign is accepted: "+2" is read as 2.
         d.RayHeadCores = 2;
         d.RayHeadMemory = "4g";
         // The parser takes negative numbers. Ranges are left to ValidRaySubmit, which rejects -1
         // worker cores.
         d.RayWorkerCores = -1;
         d.RayWorkerMemory = "8G";
         d.RayWorkerNum = 3;
         d.EntrypointCmd = "python main.py";
         d.EntrypointResource = "oss://b/main.py";
         d.RuntimeEnv = "{}";
         d.Image = "img";
         d.JuiceFs = "jfs-1";
         d.MountPath = "/data";
         // The text "false" still gives true here. Without a value after it, as in the last case,
         // the option is not applied at all.
         d.HighPriority = true;
       },
       ""},
      {"conf keeps every value whole, duplicates too",
       {"--conf", "a=1", "--conf", "a=1", "--conf", "=x", "--conf=b=c=d"},
       [](RaySubmit& s) {
         // A pair needs an "=" somewhere but not a key in front of it, so "=x" passes while "a" is
         // an error. Order and repeats are kept.
         s.RaySubmitData.Conf = {"a=1", "a=1", "=x", "b=c=d"};
       },
       ""},
      {"conf without =", {"--conf", "a"}, nullptr, "Invalid conf option: a"},
      {"integer that is no integer",
       {"--head-cores", "two"},
       nullptr,
       "--head-cores, Invalid value for option: two, must int"},
      {"integer beyond the 64-bit range",
       {"--worker-gpus", "9223372036854775808"},
       nullptr,
       "--worker-gpus, Invalid value for option: 9223372036854775808, must "
       "int"},
      {"list alone",
       {"--list"},
       [](RaySubmit& s) {
         s.Action = "LIST";
         // 10 is the count when no integer follows --list.
         s.MaxResults = 10;
       },
       ""},
      {"list with a count",
       {"--list", "3"},
       [](RaySubmit& s) {
         s.Action = "LIST";
         s.MaxResults = 3;
       },
       ""},
      {"list drops an inline count and takes a following one",
       {"--list=3", "-4"},
       [](RaySubmit& s) {
         s.Action = "LIST";
         // The inline 3 is discarded, and -4 is then taken as the count although it starts with a
         // dash.
         s.MaxResults = -4;
       },
       ""},
      {"list followed by no integer",
       {"--list", "abc"},
       nullptr,
       "Unknown option: abc"},
      {"detail-workspace drops its inline value",
       {"--detail-workspace=x"},
       [](RaySubmit& s) { s.Action = "DETAIL-WORKSPACE"; },
       ""},
      {"the last action wins, the last target stays",
       {"--status", "r1", "--kill", "r2,r3"},
       [](RaySubmit& s) {
         // --status sets the action and the target r1, then --kill replaces both. The target is
         // kept as one string, commas included.
         s.Action = "KILL";
         s.TargetJrId = "r2,r3";
       },
       ""},
      {"a list after a target keeps the target",
       {"--detail", "r1", "--list"},
       [](RaySubmit& s) {
         s.Action = "LIST";
         // --list sets the action and the count but does not clear the target that --detail
         // stored.
         s.TargetJrId = "r1";
         s.MaxResults = 10;
       },
       ""},
      {"text in front of -- is dropped",
       {"xx--name=job"},
       [](RaySubmit& s) { s.RaySubmitData.Name = "job"; },
       ""},
      {"an empty inline value is no option",
       {"--name="},
       nullptr,
       "Unknown option: --name="},
      {"unknown name with a value",
       {"--foo=bar"},
       nullptr,
       "Unknown option: --foo"},
      {"a lone --", {"--"}, nullptr, "Unknown option: --"},
      {"-h among others", {"--list", "-h"}, nullptr, "Unknown option: -h"},
      {"names are case-sensitive",
       {"--Name", "x"},
       nullptr,
       "Unknown option: --Name"},
      {"a positional argument", {"app.py"}, nullptr, "Unknown option: app.py"},
      {"high-priority swallows the next option",
       {"--high-priority", "--name", "job"},
       nullptr,
       "Unknown option: job"},
      {"ignored names consume a value, version and follow included",
       {"--class", "--name", "--version", "1", "-f", "x", "--token", "t",
        "--delete", "d", "--to-qvs", "y"},
       [](RaySubmit&) {},
       ""},
      {"a value option at the end is only logged",
       {"--name", "a", "--name"},
       [](RaySubmit& s) { s.RaySubmitData.Name = "a"; },
       ""},
      {"high-priority at the end is not applied",
       {"--high-priority"},
       [](RaySubmit&) {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaySubmit submit;
    Error error = ParseRayArgs(submit, c.args);
    EXPECT_EQ(error.message(), c.want_error);
    // Checked besides the message, so an error with an empty text cannot pass as success.
    EXPECT_EQ(error.ok(), c.want_error.empty());
    if (c.want) {
      // Starting from defaults means that a field the parser changed without being asked to shows
      // up as a difference.
      RaySubmit want;
      c.want(want);
      EXPECT_EQ(RenderValue(submit), RenderValue(want));
      // An unset Conf and an empty one are different states. This compares them directly instead
      // of relying on the rendered text to tell them apart.
      EXPECT_EQ(submit.RaySubmitData.Conf.has_value(),
                want.RaySubmitData.Conf.has_value());
    }
  }
}

// Tells apart options that are only logged from those that also end parsing. --engine is logged as
// unknown and parsing goes on to --head-cores, whose bad value is returned as the error as well as
// logged.
TEST(RaySubmitTest, ParserLogsWhatItIgnores) {
  cirrun::testing::LogCapture log;
  RaySubmit submit;
  ASSERT_EQ(ParseRayArgs(submit, {"--engine", "ray", "--head-cores", "two"})
                .message(),
            "--head-cores, Invalid value for option: two, must int");
  const std::string text = log.Text();
  EXPECT_THAT(text, HasSubstr("[D] "));
  EXPECT_THAT(text, HasSubstr("): --engine ray\n"));
  EXPECT_THAT(text, HasSubstr("): Unknown option: --engine\n"));
  EXPECT_THAT(text, HasSubstr("): --head-cores, Invalid value for option: two, "
                              "must int\n"));

  // One record serves both parses below, since only the messages and the log matter here.
  RaySubmit missing;
  ASSERT_TRUE(ParseRayArgs(missing, {"--bogus"}).message() ==
              "Unknown option: --bogus");
  // --name is no integer, so --list leaves it to be read as an option. Being last it has no value,
  // which is logged without failing the parse.
  ASSERT_OK(ParseRayArgs(missing, {"--list", "--name"}));
  EXPECT_THAT(log.Text(), HasSubstr("[I] "));
  EXPECT_THAT(log.Text(), HasSubstr("): Unknown option: --bogus\n"));
  EXPECT_THAT(log.Text(), HasSubstr("): Missing value for option: --name\n"));
}

// The shared checks run in this order, then the mount path's; each case
// fails its own check and every later one, so an error names the first
// check that fails.
TEST(RaySubmitTest, ValidRaySubmitChecksInOrder) {
  struct Check {
    std::string want;
    // These repeat options already in kValid; the later one wins, which turns a passing value into
    // a failing one.
    std::vector<std::string> fail;  // arguments after kValid
  };
  const std::vector<Check> checks = {
      {"submit App Must Specify --head-cores", {"--head-cores", "0"}},
      {"submit App --head-memory must be in the format like 1g",
       {"--head-memory", "2gb"}},
      {"submit App --worker-cores must be >= 0", {"--worker-cores", "-1"}},
      {"submit App --worker-memory must be in the format like 1g",
       {"--worker-memory", "512m"}},
      {"submit App Must Specify --num-workers", {"--num-workers", "0"}},
      {"invalid value for option: --mount-path, must be a path",
       {"--mount-path", "data"}},
  };
  for (size_t first = 0; first < checks.size(); ++first) {
    SCOPED_TRACE(checks[first].want);
    std::vector<std::string> args = kValid;
    // With first at 2, for example, the head options keep their valid 2 and 4g, while the worker
    // cores, worker memory, worker count and mount path all fail. The error must then be the one
    // about --worker-cores.
    for (size_t i = first; i < checks.size(); ++i) {
      args.insert(args.end(), checks[i].fail.begin(), checks[i].fail.end());
    }
    RaySubmit submit;
    // The failing values must get through the parser, so that the error compared below comes from
    // ValidRaySubmit.
    ASSERT_OK(ParseRayArgs(submit, args));
    EXPECT_EQ(ValidRaySubmit(submit).message(), checks[first].want);
  }
  // An absolute mount path passes, and so does leaving it out. The --status line has no cores,
  // memory or workers and still passes, so the submission checks must not apply to it.
  for (const std::vector<std::string>& args :
       {kValid, ValidWith({"--mount-path", "/data"}),
        std::vector<std::string>{"--status", "r1"}}) {
    RaySubmit submit;
    ASSERT_OK(ParseRayArgs(submit, args));
    EXPECT_EQ(ValidRaySubmit(submit).message(), "");
  }
}

// ValidRaySubmit changes the record it checks: "4g" and "8G" both come out with the suffix Gi,
// whichever case the user typed. Code that reads the memory fields sees the normalised form only
// after this call.
TEST(RaySubmitTest, ValidNormalisesMemoryToGi) {
  RaySubmit submit;
  ASSERT_OK(ParseRayArgs(submit, kValid));
  ASSERT_OK(ValidRaySubmit(submit));
  EXPECT_EQ(submit.RaySubmitData.RayHeadMemory, "4Gi");
  EXPECT_EQ(submit.RaySubmitData.RayWorkerMemory, "8Gi");
}

}  // namespace
}  // namespace cirrun::engines::ray
