// The options for scripts: every engine takes them, none is an unknown
// option, and the checks after parsing refuse what cannot apply.
#include "engines/options/script_options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/ray/ray_client.h"
#include "engines/spark/spark_client.h"
#include "engines/sync/sync_client.h"
#include "engines/volume/volume_client.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace cirrun::engines {
namespace {

// Builds a client on a default BaseClient. Its instantiations serve as factories in kEngines, so
// every case starts from a new client and no option carries over from the case before.
template <class Client>
std::unique_ptr<CirrunClientInterface> New() {
  return std::make_unique<Client>(BaseClient{});
}

// The keys are the names used in the cases' `engine` field. The lookup is by at(), which throws on
// a name that is not listed here.
const std::map<std::string,
               std::function<std::unique_ptr<CirrunClientInterface>()>>
    kEngines = {
        {"spark", New<spark::CirrunSparkClient>},
        {"ray", New<ray::CirrunRayClient>},
        {"tarn", New<volume::CirrunJuiceFsClient>},
        {"sync", New<sync::CirrunJuiceFsSyncJobClient>},
};

const std::vector<std::string> kSparkResources = {
    "--driver-cores",    "1",  "--driver-memory", "1g", "--executor-cores", "1",
    "--executor-memory", "1g", "--num-executors", "1"};

// Builds a submit command line: the ten resource arguments, then `more`, then the script.
// SparkSubmit({"--wait"}) thus gives twelve arguments, with app.py last.
std::vector<std::string> SparkSubmit(std::vector<std::string> more) {
  std::vector<std::string> args = kSparkResources;
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("app.py");
  return args;
}

// The refusals are compared as whole strings, so a change of wording in the checks has to be made
// here too.
constexpr const char* kWaitRefused =
    "option --wait applies only to a Spark or Ray job submit, --status or "
    "--logs";
// Expected both from Valid() and from ParseWaitDuration(), so the two must give the same text.
constexpr const char* kBadTimeout =
    "invalid value for option: --timeout, must be a duration like 90s, 30m or "
    "2h";

// When several checks would refuse a line, the rows fix which one speaks. A --wait that does not
// apply comes before a bad --timeout value, as in the sync row with "x", and --output json on
// driver logs comes before a --cancel-on-exit that lacks --wait. A Spark submit may use --output
// json, but not together with -f.
TEST(ScriptOptionsTest, CheckedAfterParsingInTheirOrder) {
  struct Case {
    std::string engine;
    std::vector<std::string> args;
    std::string refusal;  // "" when the command line is valid
  };
  const std::vector<Case> cases = {
      {"spark", SparkSubmit({"--wait"}), ""},
      {"spark", SparkSubmit({"--wait", "--timeout", "90s", "-f"}), ""},
      {"spark", {"--status", "jr-1", "--wait", "--timeout=2h"}, ""},
      {"spark", {"--logs", "jr-1", "--wait"}, ""},
      {"spark", {"--logs", "jr-1", "--wait=no"}, ""},
      {"ray", {"--status", "jr-1", "--wait", "--output", "json"}, ""},
      {"tarn", {"--list", "--output=json"}, ""},
      {"sync", {"--list", "--output", "text"}, ""},
      {"spark", {"--detail", "jr-1", "--wait"}, kWaitRefused},
      {"spark", {"--list", "--wait"}, kWaitRefused},
      {"ray", {"--detail", "jr-1", "--wait"}, kWaitRefused},
      {"ray", {"--kill", "jr-1", "--wait"}, kWaitRefused},
      {"tarn", {"--list", "--wait"}, kWaitRefused},
      {"sync", {"--list", "--wait", "--timeout", "x"}, kWaitRefused},
      {"spark",
       {"--status", "jr-1", "--timeout", "5s"},
       "option --timeout needs --wait"},
      {"tarn", {"--list", "--timeout", "5s"}, "option --timeout needs --wait"},
      {"spark", {"--status", "jr-1", "--wait", "--timeout", "0"}, kBadTimeout},
      {"ray", {"--status", "jr-1", "--wait", "--timeout", "1d"}, kBadTimeout},
      {"spark",
       {"--status", "jr-1", "--wait", "--timeout", "5s", "--output", "xml"},
       "invalid value for option: --output, must be text or json"},
      {"sync",
       {"--list", "--output", "JSON"},
       "invalid value for option: --output, must be text or json"},
      {"spark",
       {"--logs", "jr-1", "--output", "json"},
       "option --output json does not apply to driver logs"},
      {"spark", SparkSubmit({"-f", "--output", "json"}),
       "option --output json does not apply to driver logs"},
      {"spark", SparkSubmit({"--output", "json"}), ""},
      {"spark", SparkSubmit({"--wait", "--cancel-on-exit"}), ""},
      {"ray", {"--status", "jr-1", "--cancel-on-exit", "--wait"}, ""},
      {"spark",
       {"--status", "jr-1", "--cancel-on-exit"},
       "option --cancel-on-exit needs --wait"},
      {"spark",
       {"--logs", "jr-1", "--output", "json", "--cancel-on-exit"},
       "option --output json does not apply to driver logs"},
      {"ray",
       {"--status", "jr-1", "--cancel-on-exit"},
       "option --cancel-on-exit needs --wait"},
      {"tarn",
       {"--list", "--cancel-on-exit"},
       "option --cancel-on-exit needs --wait"},
      {"sync", {"--list", "--cancel-on-exit", "--wait"}, kWaitRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine + " " + ::testing::PrintToString(c.args));
    // An unrecognised option is looked for in the log, so the capture has to be in place before
    // ParseArgs runs.
    cirrun::testing::LogCapture log;
    std::unique_ptr<CirrunClientInterface> client = kEngines.at(c.engine)();
    // The order is InitSubmit, ParseArgs, Valid. Parsing has to succeed for the refused lines as
    // well, because the refusal is Valid's answer.
    client->InitSubmit();
    ASSERT_OK(client->ParseArgs(c.args));
    EXPECT_EQ(log.Text().find("Unknown option"), std::string::npos);
    const Error valid = client->Valid();
    EXPECT_EQ(valid.ok(), c.refusal.empty());
    // For a valid command line this also requires that the message is empty.
    EXPECT_EQ(valid.message(), c.refusal);
  }
}

// Spark passes every option it does not use itself on in Params; these
// never go there.
TEST(ScriptOptionsTest, NeverReachSparkParams) {
  // Stops after parsing: Valid is not called, as the test looks at where the options were stored
  // and not at whether they fit together.
  spark::CirrunSparkClient client{BaseClient{}};
  client.InitSubmit();
  ASSERT_OK(
      client.ParseArgs(SparkSubmit({"--wait", "--timeout", "5m", "--output",
                                    "text", "--dry-run", "--status"})));
  const auto& params = *client.Submit().SparkSubmitData.Params;
  // The counts are unsigned, so a sum of zero means that each of the four is zero.
  EXPECT_EQ(params.count("--wait") + params.count("--timeout") +
                params.count("--output") + params.count("--dry-run"),
            0u);
  // Shows that --dry-run was taken up as a script option and not merely dropped on the way to
  // Params.
  EXPECT_TRUE(client.Submit().Script.dry_run);
}

TEST(ScriptOptionsTest, Durations) {
  using std::chrono::seconds;
  // A number without a unit means seconds, and leading zeros do no harm. Too large a value is held
  // at seconds::max() and does not wrap round. The last two rows reach that limit in different
  // ways: the first number does not fit 64 bits by itself, the second fits but overflows when
  // multiplied by 60.
  const std::vector<std::pair<std::string, seconds>> valid = {
      {"90", seconds(90)},
      {"90s", seconds(90)},
      {"30m", seconds(1800)},
      {"2h", seconds(7200)},
      {"007s", seconds(7)},
      {"99999999999999999999h", seconds::max()},
      {"9223372036854775807m", seconds::max()},
  };
  for (const auto& [text, want] : valid) {
    SCOPED_TRACE(text);
    Result<seconds> parsed = ParseWaitDuration(text);
    ASSERT_OK(parsed);
    EXPECT_EQ(parsed.value(), want);
  }
  // Zero is refused in each spelling tried here, as are signs, blanks, fractions, an upper-case
  // unit, two units in one value and a digit outside ASCII. The unit must be a single s, m or h.
  for (const char* text : {"", "s", "0", "0s", "00m", "-5s", "+5s", "5 s", " 5",
                           "5S", "1.5h", "5ms", "1h30m", "5x", "٣s"}) {
    SCOPED_TRACE(text);
    Result<seconds> parsed = ParseWaitDuration(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message(), kBadTimeout);
  }
}

}  // namespace
}  // namespace cirrun::engines
