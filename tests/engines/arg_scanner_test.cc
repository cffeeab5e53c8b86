#include "engines/options/arg_scanner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/error_text.h"
#include "support/log_capture.h"

namespace cirrun::engines {
namespace {

TEST(SplitInlineOptionTest, LeftmostNameUpToFirstEquals) {
  struct Case {
    std::string_view arg;
    std::string_view name;
    std::optional<std::string_view> value;
  };
  // A match needs "--", a name, "=" and at least one value character before a line break;
  // otherwise the whole argument is the name and there is no value. The search moves on past a
  // failed start: in "--a=\nb--c=d" nothing follows the first "=" on its line, so "--c" with "d"
  // is found. A name may span a line break, but a value ends at one.
  const std::vector<Case> cases = {
      {"--a=b", "--a", "b"},          {"--a=b=c", "--a", "b=c"},
      {"x--a=b", "--a", "b"},         {"path/a--b=c.py", "--b", "c.py"},
      {"---a=b", "---a", "b"},        {"--=--a=b", "--a", "b"},
      {"--a\nb=c", "--a\nb", "c"},    {"--a=b\nc", "--a", "b"},
      {"--a=\nb--c=d", "--c", "d"},   {"--a=", "--a=", std::nullopt},
      {"--=x", "--=x", std::nullopt}, {"--a=\nb", "--a=\nb", std::nullopt},
      {"-a=b", "-a=b", std::nullopt}, {"--list", "--list", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const InlineOption got = SplitInlineOption(c.arg);
    EXPECT_EQ(got.name, c.name);
    EXPECT_EQ(got.value, c.value);
  }
}

// Writes down every call as "name=value" or "?name"; stops at or fails on
// the unknown names it is given.
struct Recorder {
  std::vector<std::string> calls;
  // The transparent comparator lets contains() take a string_view without building a std::string.
  std::set<std::string, std::less<>> stop_at;
  std::set<std::string, std::less<>> fail_on;

  // Runs one scan with callbacks that write into this object. Calls pile up across scans, so each
  // case needs a fresh Recorder.
  ScanResult Scan(const std::vector<std::string>& args,
                  std::span<const std::string_view> no_value_opts) {
    return ScanArgs(
        args, no_value_opts,
        [this](std::string_view name, std::string_view value) {
          // Recorded before the failure check, so a call that fails still shows up in `calls`.
          calls.push_back(std::string(name) + "=" + std::string(value));
          return fail_on.contains(name) ? Error("bad " + std::string(name))
                                        : Error();
        },
        [this](std::string_view name) -> Result<bool> {
          calls.push_back("?" + std::string(name));
          if (fail_on.contains(name)) {
            return Error("unknown " + std::string(name));
          }
          // True lets the scan go on; false stops it after this argument.
          return !stop_at.contains(name);
        });
  }
};

constexpr std::array<std::string_view, 3> kNoValueOpts = {"--list", "-f",
                                                          "--follow"};

TEST(ScanArgsTest, TakesValuesAsTheOptionKindSays) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"inline and separate values",
       {"--name=a=b", "--class", "Main"},
       {"--name=a=b", "--class=Main"}},
      {"a separate value is taken whatever it looks like",
       {"--name", "--kill", "--tail", "-5"},
       {"--name=--kill", "--tail=-5"}},
      {"no-value options drop an inline value",
       {"--follow=yes", "-f", "x"},
       {"--follow=", "-f=", "?x"}},
      {"the list takes a following integer",
       {"--list", "+25", "--list", "-1"},
       {"--list=+25", "--list=-1"}},
      {"the list drops its inline count", {"--list=25"}, {"--list="}},
      {"the list leaves anything else alone",
       {"--list", "app.py", "--list", "99999999999999999999"},
       {"--list=", "?app.py", "--list=", "?99999999999999999999"}},
      {"unknown names reach the engine as split",
       {"--driver-memory=", "path/a--b=c.py", "--Name", "--foo=bar"},
       {"?--driver-memory=", "?--b", "?--Name", "?--foo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder handler;
    const ScanResult result = handler.Scan(c.args, kNoValueOpts);
    EXPECT_EQ(handler.calls, c.calls);
    EXPECT_EQ(result.end, ScanEnd::kAllScanned);
    EXPECT_EQ(result.rest, c.args.size());
    EXPECT_OK(result.error);
  }
}

TEST(ScanArgsTest, NoValueOptsAreTheEnginesChoice) {
  Recorder handler;
  const std::vector<std::string> args = {"-f", "x", "--list", "3"};
  // With "-f" left out of this list it takes the next argument as its value, giving "-f=x" where
  // kNoValueOpts gives "-f=" and then "?x".
  const std::array<std::string_view, 1> only_list = {"--list"};
  EXPECT_EQ(handler.Scan(args, only_list).end, ScanEnd::kAllScanned);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"-f=x", "--list=3"}));
}

TEST(ScanArgsTest, StopsWhereTheEngineSays) {
  Recorder handler;
  handler.stop_at = {"app.py"};
  const std::vector<std::string> args = {"--name", "n", "app.py", "--kill",
                                         "k"};
  const ScanResult result = handler.Scan(args, kNoValueOpts);
  EXPECT_EQ(result.end, ScanEnd::kStopped);
  // "app.py" is at index 2 and counts as consumed, so what is left starts at "--kill".
  EXPECT_EQ(result.rest, 3u);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"--name=n", "?app.py"}));
}

TEST(ScanArgsTest, HandlerFailuresEndTheScan) {
  const std::vector<std::string> args = {"--name", "n", "bad", "--kill", "k"};
  {
    Recorder handler;
    handler.fail_on = {"bad"};
    const ScanResult result = handler.Scan(args, kNoValueOpts);
    EXPECT_EQ(result.end, ScanEnd::kFailed);
    EXPECT_EQ(result.error.message(), "unknown bad");
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"--name=n", "?bad"}));
  }
  {
    Recorder handler;
    handler.fail_on = {"--name"};
    const ScanResult result = handler.Scan(args, kNoValueOpts);
    EXPECT_EQ(result.end, ScanEnd::kFailed);
    // Both "--name" and its value "n" are consumed before the callback fails, so `rest` is 2.
    EXPECT_EQ(result.rest, 2u);
    EXPECT_EQ(result.error.message(), "bad --name");
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"--name=n"}));
  }
}

TEST(ScanArgsTest, MissingValueIsLoggedAndEndsWithoutFailure) {
  testing::LogCapture log;
  Recorder handler;
  const std::vector<std::string> args = {"--kill", "a", "--status"};
  const ScanResult result = handler.Scan(args, kNoValueOpts);
  EXPECT_EQ(result.end, ScanEnd::kMissingValue);
  EXPECT_EQ(result.rest, args.size());
  EXPECT_OK(result.error);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"--kill=a"}));
  const std::string text = log.Text();
  EXPECT_NE(text.find("[E] "), std::string::npos) << text;
  EXPECT_NE(text.find("Missing value for option: --status\n"),
            std::string::npos)
      << text;
}

TEST(ListCountTest, TheCountHandedOverElseTen) {
  // An empty value is what the scan hands over when no integer follows "--list". Explicit numbers
  // pass through, even 0 and -1.
  EXPECT_EQ(ListCount(""), 10);
  EXPECT_EQ(ListCount("+25"), 25);
  EXPECT_EQ(ListCount("-1"), -1);
  EXPECT_EQ(ListCount("0"), 0);
}

}  // namespace
}  // namespace cirrun::engines
