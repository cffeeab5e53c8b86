// The strict parse of every engine: each mistake the default parse skips or
// ignores is refused with its text, and the default parse stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/options/strict_args.h"
#include "engines/ray/ray_client.h"
#include "engines/spark/spark_client.h"
#include "engines/sync/sync_client.h"
#include "engines/volume/volume_client.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace cirrun::engines {
namespace {

using cirrun::testing::ErrorText;

// Gives the four client types one common signature, so that kEngines can hold them in a single
// map. Apart from Strict, the base keeps its default values.
template <class Client>
std::unique_ptr<CirrunClientInterface> New(bool strict) {
  BaseClient base;
  base.Strict = strict;
  return std::make_unique<Client>(base);
}

// The keys are the engine names used in the case tables below, looked up exactly as written.
const std::map<std::string,
               std::function<std::unique_ptr<CirrunClientInterface>(bool)>>
    kEngines = {
        {"spark", New<spark::CirrunSparkClient>},
        {"ray", New<ray::CirrunRayClient>},
        {"tarn", New<volume::CirrunJuiceFsClient>},
        {"sync", New<sync::CirrunJuiceFsSyncJobClient>},
};

std::string Parsed(const std::string& engine,
                   const std::vector<std::string>& args, bool strict) {
  // Each call builds its own client, so nothing from one parse reaches the next. An engine name
  // that is not in the map makes at() throw.
  std::unique_ptr<CirrunClientInterface> client = kEngines.at(engine)(strict);
  // The submit record is set up before ParseArgs runs on the same client.
  client->InitSubmit();
  return ErrorText(client->ParseArgs(args));
}

// Shared end of the unknown engine messages. The spark client gives it for ray and TARN as well,
// since there the option has to name spark, whereas the ray and sync clients take their own name
// in mixed case, such as Ray or sYnC.
constexpr const char* kEngines4 = ": must be spark, ray, tarn or sync";

TEST(StrictParseTest, RefusesWhatTheDefaultParseSkipsOrIgnores) {
  struct Case {
    std::string engine;
    std::vector<std::string> args;
    // Either the error text or "<ok>" when the parse succeeds.
    std::string strict;    // the strict parse's result
    // Not always "<ok>": for a misspelt option such as --lsit the ray and sync parsers return an
    // error of their own even by default, while the spark parser skips it. The strict text differs
    // by adding a suggestion.
    std::string default_;  // the default parse's result
  };
  const std::vector<Case> cases = {
      {"spark",
       {"--nmae", "x", "app.py"},
       "unknown option --nmae (did you mean --name?)",
       "<ok>"},
      {"spark",
       {"--nmae=x", "--list"},
       "unknown option --nmae (did you mean --name?)",
       "<ok>"},
      // -f and -n are as near: no guess.
      {"spark", {"-o", "json", "--list"}, "unknown option -o", "<ok>"},
      {"spark", {"--list", "abc"}, "unknown option abc", "<ok>"},
      {"spark",
       {"--worker-num", "3", "--list"},
       "option --worker-num does not apply to the spark engine",
       "<ok>"},
      {"spark",
       {"--list", "--status"},
       "option --status needs a value",
       "<ok>"},
      {"spark",
       {"--engine", "rya", "--list"},
       std::string("unknown engine rya") + kEngines4,
       "<ok>"},
      {"spark",
       {"--engine=ray", "--list"},
       std::string("unknown engine ray") + kEngines4,
       "<ok>"},
      {"spark",
       {"--engine", "TARN"},
       std::string("unknown engine TARN") + kEngines4,
       "<ok>"},
      {"spark", {"--engine"}, "option --engine needs a value", "<ok>"},
      // What follows the application is the application's.
      {"spark", {"--engine", "spark", "a.py", "--nmae", "-o"}, "<ok>", "<ok>"},
      {"spark", {"--dry-run", "--wait", "--status", "j"}, "<ok>", "<ok>"},
      {"ray",
       {"--engine", "ray", "--version", "x", "--list"},
       "option --version does not apply to the ray engine",
       "<ok>"},
      {"ray",
       {"--engine", "Ray", "--lsit"},
       "unknown option --lsit (did you mean --list?)",
       "Unknown option: --lsit"},
      {"ray",
       {"--engine", "RAY", "--list", "--token", "t"},
       "option --token does not apply to the ray engine",
       "<ok>"},
      {"ray",
       {"--engine", "ray", "--name"},
       "option --name needs a value",
       "<ok>"},
      {"tarn",
       {"--engine", "tarn", "--list", "--detail-workspace"},
       "option --detail-workspace does not apply to the tarn engine",
       "<ok>"},
      // Taken, for the check after parsing to refuse.
      {"tarn", {"--engine", "tarn", "--list", "--wait"}, "<ok>", "<ok>"},
      {"tarn",
       {"--engine", "tarn", "--qvs-secret-key", "k", "--list"},
       "option --qvs-secret-key does not apply to the tarn engine",
       "<ok>"},
      {"sync",
       {"--engine", "SYNC", "--list", "3", "--delete", "j"},
       "option --delete does not apply to the sync engine",
       "<ok>"},
      {"sync",
       {"--engine", "sync", "--lst"},
       "unknown option --lst (did you mean --list?)",
       "Unknown option: --lst"},
      {"sync",
       {"--engine", "sYnC", "--to-qvs", "--dry-run", "--output", "json"},
       "<ok>",
       "<ok>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine + " " + ::testing::PrintToString(c.args));
    cirrun::testing::LogCapture log;
    // The same arguments are parsed in both modes, so a change to the strict parse that leaks into
    // the default one fails the second comparison.
    EXPECT_EQ(Parsed(c.engine, c.args, true), c.strict);
    EXPECT_EQ(Parsed(c.engine, c.args, false), c.default_);
  }
}

// Pins the distance between two option names. Swapping two neighbouring letters counts as one
// step, so --nmae is 1 away from --name and ab is 1 away from ba, while --nmea needs 2. From
// kitten to sitting it takes two replacements and one insertion, which makes 3.
TEST(StrictParseTest, EditDistance) {
  struct Case {
    // The views point at string literals, which outlive the table.
    std::string_view a, b;
    size_t want;
  };
  // The temporary vector lives until the loop ends because the range-for binds it to a reference.
  for (const Case& c : std::vector<Case>{{"", "", 0},
                                         {"--list", "--list", 0},
                                         {"--lst", "--list", 1},
                                         {"--nmae", "--name", 1},
                                         {"--nmea", "--name", 2},
                                         {"ab", "ba", 1},
                                         {"-o", "-f", 1},
                                         {"", "-f", 2},
                                         {"abc", "", 3},
                                         {"kitten", "sitting", 3}}) {
    SCOPED_TRACE(std::string(c.a) + " " + std::string(c.b));
    EXPECT_EQ(EditDistance(c.a, c.b), c.want);
    // The distance must not depend on which argument is the typed name and which the known one.
    EXPECT_EQ(EditDistance(c.b, c.a), c.want);
  }
}

}  // namespace
}  // namespace cirrun::engines
