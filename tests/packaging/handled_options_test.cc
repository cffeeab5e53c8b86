// The option tables the completion is written from agree with what each
// parser does with every name of `opts`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/render.h"
#include "engines/options/opts.h"
#include "engines/ray/ray_options.h"
#include "engines/ray/ray_submit.h"
#include "engines/spark/spark_options.h"
#include "engines/spark/spark_submit.h"
#include "engines/spark/spark_usage.h"
#include "engines/sync/sync_job_submit.h"
#include "engines/sync/sync_options.h"
#include "engines/volume/volume_options.h"
#include "engines/volume/volume_submit.h"
#include "support/log_capture.h"

namespace cirrun::engines {
namespace {

bool Listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The ray, tarn and sync parsers log every name they do not handle as
// unknown; the tables must name exactly the others.
TEST(HandledOptionsTest, MatchTheNamesTheParserDoesNotCallUnknown) {
  struct Engine {
    std::string name;
    std::vector<std::string_view> handled;
    std::function<void(std::string_view)> handle;  // one option, value "7"
  };
  const std::vector<Engine> engines = {
      {"ray", ray::HandledOptions(),
       [](std::string_view opt) {
         ray::RaySubmit submit;
         (void)ray::Handle(submit, opt, "7");
       }},
      {"tarn", volume::HandledOptions(),
       [](std::string_view opt) {
         volume::JuiceFsSubmit submit;
         (void)volume::Handle(submit, opt, "7");
       }},
      {"sync", sync::HandledOptions(),
       [](std::string_view opt) {
         sync::SyncJobSubmit submit;
         (void)sync::Handle(submit, opt, "7");
       }},
  };
  for (const Engine& engine : engines) {
    for (std::string_view opt : opts) {
      SCOPED_TRACE(engine.name + " " + std::string(opt));
      testing::LogCapture log;
      engine.handle(opt);
      const bool unknown =
          log.Text().find("Unknown option: " + std::string(opt) + "\n") !=
          std::string::npos;
      // Every engine takes the options for scripts; those it cannot use
      // are refused by the check after parsing, and not offered.
      EXPECT_EQ(unknown, !Listed(engine.handled, opt) &&
                             !Contains(kScriptOptionNames, opt));
    }
    for (std::string_view name : engine.handled) {
      EXPECT_FALSE(FindCliOption(name).empty()) << engine.name << " " << name;
    }
  }
}

// The spark parser passes every other name on in Params: the names with an
// effect of their own are the ones the tables list.
TEST(HandledOptionsTest, SparkNamesWithAnEffectBeyondParams) {
  const std::vector<std::string_view> handled = spark::HandledOptions();
  auto without_params = [](spark::SparkSubmit submit) {
    submit.SparkSubmitData.Params.reset();
    const ScriptOptions& script = submit.Script;
    return RenderValue(submit) + (script.wait ? "wait" : "") +
           script.timeout.value_or("") + script.output.value_or("") +
           (script.cancel_on_exit ? "cancel" : "") +
           (script.dry_run ? "dry" : "");
  };
  const std::string fresh = without_params(spark::NewSparkSubmit());
  for (std::string_view opt : opts) {
    SCOPED_TRACE(opt);
    spark::SparkSubmit submit = spark::NewSparkSubmit();
    spark::Handle(submit, opt, opt == "--conf" ? "a=7" : "7");
    EXPECT_EQ(without_params(submit) != fresh, Listed(handled, opt));
  }
}

// What the spark engine offers is what its usage block documents, plus the
// undocumented --high-priority.
TEST(HandledOptionsTest, SparkNamesAreTheUsageBlockOnes) {
  std::set<std::string_view> documented = {"--high-priority"};
  std::string_view usage = spark::kSparkUsage;
  while (!usage.empty()) {
    const std::string_view line = usage.substr(0, usage.find('\n'));
    usage.remove_prefix(std::min(usage.size(), line.size() + 1));
    if (line.starts_with('-') && !line.starts_with("-help")) {
      documented.insert(line.substr(0, line.find(' ')));
    }
  }
  std::vector<std::string_view> handled = spark::HandledOptions();
  handled.push_back("--engine");
  EXPECT_EQ(std::set<std::string_view>(handled.begin(), handled.end()),
            documented);
}

}  // namespace
}  // namespace cirrun::engines
