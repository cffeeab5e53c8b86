// What a local job run executes: the command line, the variables and the
// files a Spark or Ray submission asks for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "common/error.h"

namespace cirrun::emulator {

/// A checked submission, ready to be started.
struct LaunchPlan {
  std::string program;  // a name looked up on PATH, or a path
  std::vector<std::string> args;
  /// The run's own variables ("NAME=value"), over the inherited ones.
  std::vector<std::string> env;
  /// Files copied into the run's folder before it starts, no two with one
  /// name.
  std::vector<std::filesystem::path> copies;
};

/// A Spark run in `root` (canonical) whose working directory is `run_dir`.
/// With `spark_submit` (an absolute path) the application, ".py" or
/// ".jar", runs through it: "--master local[N]" (N the executor cores
/// times the executors, at least 1), then "--name", "--class", each
/// "--conf", "--py-files", "--jars", "--files", "--archives", "--packages"
/// and "--driver-memory" as far as the submission has them (lists joined
/// with ","; copied files by their copies' paths), then the application
/// and its ExtraArgs; a ".py" one with `PYTHONUNBUFFERED=1`. Without it, a
/// ".py" application runs as "python3 <app> <ExtraArgs...>", with
/// `PYTHONUNBUFFERED=1`, `run_dir` first on PYTHONPATH, and its Conf
/// entries in PYSPARK_SUBMIT_ARGS ("--conf k=v ... pyspark-shell", each
/// entry quoted for a shell-like split when it needs it); a ".jar" one as
/// "java -cp <app>[:<jars>] <Class> <ExtraArgs...>". PyFiles and Files are
/// copied. Refused (nothing to start) for a path FileInside refuses, for
/// two files to copy with one name, and for any other kind of application.
Result<LaunchPlan> PlanSparkRun(const std::filesystem::path& root,
                                const std::filesystem::path& run_dir,
                                const datas::SparkSubmitData& data,
                                const std::optional<std::string>& spark_submit);

/// A Ray run: its entrypoint command through "/bin/sh -c", with
/// `RAY_RUNTIME_ENV` holding its runtime environment when it has one, and
/// its entrypoint resource copied. Refused when the command is empty or the
/// resource's path is refused.
Result<LaunchPlan> PlanRayRun(const std::filesystem::path& root,
                              const datas::RaySubmitData& data);

}  // namespace cirrun::emulator
