/*
 * Checks the plans that Spark and Ray submissions turn into: a program, its arguments, its
 * environment and the files to copy. Each test describes a job over a temporary jobs folder, asks
 * the planner for a plan and compares the result as text, without running it. For Spark, the last
 * argument picks the form: without a spark-submit path the plan runs python3 or java directly,
 * with one it runs that program. Submissions that cannot be planned are compared by their exact
 * error text.
 */
#include "emulator/local/job_launch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class JobLaunchTest : public ::testing::Test {
 protected:
  // The files are empty because only their paths appear in a plan. dep.py exists in two folders
  // for the name clash below, and output.log lies in a subfolder to show that its copy drops the
  // folder.
  JobLaunchTest() {
    for (const char* name :
         {"app.py", "dep.py", "data.csv", "app.jar", "lib.jar", "env.zip",
          "data/output.log", "other/dep.py"}) {
      dir_.Write(name, "");
    }
    // Links in the temporary path are resolved first, since expected paths are compared character
    // by character.
    root_ = fs::canonical(dir_.path());
  }
  std::string At(const char* name) const { return (root_ / name).string(); }

  testing::TempDir dir_;
  fs::path root_;
};

TEST_F(JobLaunchTest, PythonRunsWithItsArgumentsConfAndFiles) {
  datas::SparkSubmitData data{
      .AppResource = "app.py",
      .ExtraArgs = Texts{"--in", "a b"},
      .Conf = Texts{"spark.x=1", "spark.name=it's mine"},
      .Files = Texts{"data.csv"},
      .PyFiles = Texts{"dep.py"},
  };
  // No spark-submit path is given, so the configuration has to reach Spark through the environment
  // rather than the arguments.
  Result<LaunchPlan> plan =
      PlanSparkRun(root_, root_ / ".runs/jr-1", data, std::nullopt);
  ASSERT_OK(plan);
  EXPECT_EQ(plan.value().program, "python3");
  EXPECT_EQ(plan.value().args, (Texts{At("app.py"), "--in", "a b"}));
  // Copies list PyFiles before Files, whatever the order of the fields in the submission.
  EXPECT_EQ(plan.value().copies,
            (std::vector<fs::path>{root_ / "dep.py", root_ / "data.csv"}));
  const Texts& env = plan.value().env;
  EXPECT_EQ(env[0], "PYTHONUNBUFFERED=1");
  // The run's folder must come first on the path, as dep.py is copied there; what may follow it is
  // left open.
  EXPECT_TRUE(env[1].starts_with("PYTHONPATH=" + At(".runs/jr-1"))) << env[1];
  // The variable holds one string that is split again like a shell line, so a value with a space
  // or quote is quoted. The quote in "it's mine" closes the quoted part, is escaped by itself and
  // opens it again; spark.x=1 stays bare.
  EXPECT_EQ(env[2],
            "PYSPARK_SUBMIT_ARGS=--conf spark.x=1 "
            "--conf 'spark.name=it'\\''s mine' pyspark-shell");
}

TEST_F(JobLaunchTest, JarRunsWithJavaAndItsClassPath) {
  datas::SparkSubmitData data{.Class = "org.example.Main",
                              .AppResource = "app.jar",
                              .ExtraArgs = Texts{"7"},
                              .Jars = Texts{"lib.jar"}};
  Result<LaunchPlan> plan =
      PlanSparkRun(root_, root_ / ".runs/jr-1", data, std::nullopt);
  ASSERT_OK(plan);
  EXPECT_EQ(plan.value().program, "java");
  // The application's own jar leads the class path, followed by Jars, and both are used where they
  // lie.
  EXPECT_EQ(plan.value().args,
            (Texts{"-cp", At("app.jar") + ":" + At("lib.jar"),
                   "org.example.Main", "7"}));
}

TEST_F(JobLaunchTest, ALocalSparkGetsTheMappedOptionsInItsOrder) {
  const std::string spark_submit = "/opt/spark/bin/spark-submit";
  datas::SparkSubmitData data{
      .Name = "etl",
      .SparkDriverMemory = "2g",
      .SparkExecutorCores = 2,
      .SparkNumExecutors = 3,
      .Class = "org.example.Main",
      .AppResource = "app.py",
      .ExtraArgs = Texts{"--in", "a b"},
      .Conf = Texts{"spark.x=1", "spark.y=it's"},
      .Jars = Texts{"lib.jar", "app.jar"},
      .Files = Texts{"data/output.log"},
      .PyFiles = Texts{"dep.py"},
      .Archives = Texts{"env.zip"},
      .Packages = Texts{"org.a:b:1", "org.c:d:2"},
  };
  const fs::path run_dir = root_ / ".runs/jr-1";
  Result<LaunchPlan> plan = PlanSparkRun(root_, run_dir, data, spark_submit);
  ASSERT_OK(plan);
  EXPECT_EQ(plan.value().program, spark_submit);
  // The thread count is cores times executors, here 2 * 3 = 6. Files and PyFiles are named by
  // their copies in the run's folder, so data/output.log becomes output.log there, while jars and
  // archives keep their place in the jobs folder.
  EXPECT_EQ(plan.value().args, (Texts{"--master",
                                      "local[6]",
                                      "--name",
                                      "etl",
                                      "--class",
                                      "org.example.Main",
                                      "--conf",
                                      "spark.x=1",
                                      "--conf",
                                      "spark.y=it's",
                                      "--py-files",
                                      (run_dir / "dep.py").string(),
                                      "--jars",
                                      At("lib.jar") + "," + At("app.jar"),
                                      "--files",
                                      (run_dir / "output.log").string(),
                                      "--archives",
                                      At("env.zip"),
                                      "--packages",
                                      "org.a:b:1,org.c:d:2",
                                      "--driver-memory",
                                      "2g",
                                      At("app.py"),
                                      "--in",
                                      "a b"}));
  // The options already carry the configuration and the Python files, so neither PYTHONPATH nor
  // PYSPARK_SUBMIT_ARGS is set.
  EXPECT_EQ(plan.value().env, (Texts{"PYTHONUNBUFFERED=1"}));
  EXPECT_EQ(
      plan.value().copies,
      (std::vector<fs::path>{root_ / "dep.py", root_ / "data/output.log"}));

  // What the submission leaves out is left out; at least one thread.
  struct Case {
    const char* name;
    int64_t cores;
    int64_t executors;
    const char* master;
  };
  // A product of zero, as in 4 * 0, still gives one thread. 2^40 * 2^40 = 2^80 does not fit in 64
  // bits and stops at the largest int64_t, 2^63 - 1, instead of wrapping.
  const Case cases[] = {
      {"none asked", 0, 0, "local[1]"},
      {"no executors", 4, 0, "local[1]"},
      {"beyond 64 bits", int64_t{1} << 40, int64_t{1} << 40,
       "local[9223372036854775807]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    datas::SparkSubmitData jar{.SparkExecutorCores = c.cores,
                               .SparkNumExecutors = c.executors,
                               .AppResource = "app.jar"};
    Result<LaunchPlan> bare = PlanSparkRun(root_, run_dir, jar, spark_submit);
    ASSERT_OK(bare);
    // Comparing the whole list proves that no option appears with an empty value.
    EXPECT_EQ(bare.value().args, (Texts{"--master", c.master, At("app.jar")}));
    // A jar gets no Python setting, unlike the app.py run above.
    EXPECT_EQ(bare.value().env, Texts{});
  }
}

TEST_F(JobLaunchTest, RayRunsItsEntrypointThroughTheShell) {
  datas::RaySubmitData data{.EntrypointCmd = "python3 app.py | sort",
                            .EntrypointResource = "env.zip",
                            .RuntimeEnv = R"({"pip":["x"]})"};
  Result<LaunchPlan> plan = PlanRayRun(root_, data);
  ASSERT_OK(plan);
  EXPECT_EQ(plan.value().program, "/bin/sh");
  // The command stays one argument, so that the shell, not the planner, interprets the pipe.
  EXPECT_EQ(plan.value().args, (Texts{"-c", "python3 app.py | sort"}));
  // The JSON is passed as it is: no shell parses an environment entry, so it needs no quoting.
  EXPECT_EQ(plan.value().env,
            (Texts{"PYTHONUNBUFFERED=1", R"(RAY_RUNTIME_ENV={"pip":["x"]})"}));
  EXPECT_EQ(plan.value().copies, (std::vector<fs::path>{root_ / "env.zip"}));
}

TEST_F(JobLaunchTest, RefusesWhatCannotRunHere) {
  struct Case {
    const char* name;
    datas::SparkSubmitData spark;
    const char* error;
  };
  // Copies are named by file name alone, so dep.py and other/dep.py collide in one folder. The
  // message names dep.py first because PyFiles go before Files.
  const Case cases[] = {
      {"other kind",
       {.AppResource = "job.R"},
       "application \"job.R\" is neither a .py nor a .jar file; only those "
       "run locally"},
      {"app outside",
       {.AppResource = "../app.py"},
       "path \"../app.py\" leads outside the jobs folder"},
      {"py-file outside",
       {.AppResource = "app.py", .PyFiles = Texts{"/x.py"}},
       "path \"/x.py\" is absolute: give it relative to the jobs folder"},
      {"two copies of one name",
       {.AppResource = "app.py",
        .Files = Texts{"data.csv", "other/dep.py"},
        .PyFiles = Texts{"dep.py"}},
       "files \"dep.py\" and \"other/dep.py\" would both be copied as "
       "\"dep.py\": give each file to copy a name of its own"},
      {"jar outside",
       {.AppResource = "app.jar", .Jars = Texts{"../l.jar"}},
       "path \"../l.jar\" leads outside the jobs folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        testing::ErrorText(PlanSparkRun(root_, root_, c.spark, std::nullopt)),
        c.error);
  }
  // An empty submission leaves EntrypointCmd empty, which is refused before there is a plan.
  EXPECT_EQ(testing::ErrorText(PlanRayRun(root_, {})),
            "EntrypointCmd is empty: a Ray job run needs a command");
}

}  // namespace
}  // namespace cirrun::emulator
