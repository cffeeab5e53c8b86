// What a local job run executes: the command line, the variables and the
// files a Spark or Ray submission asks for.
#pragma once

#include <filesystem>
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
  /// Files copied into the run's folder before it starts.
  std::vector<std::filesystem::path> copies;
};

/// A Spark run in `root` (canonical): "python3 <app> <ExtraArgs...>" for an
/// application ending in ".py", with `PYTHONUNBUFFERED=1`, the run's folder
/// `run_dir` first on PYTHONPATH, and its Conf entries in
/// PYSPARK_SUBMIT_ARGS ("--conf k=v ... pyspark-shell", each entry quoted
/// for a shell-like split when it needs it); "java -cp <app>[:<jars>]
/// <Class> <ExtraArgs...>" for one ending in ".jar". PyFiles and Files are
/// copied. Refused (nothing to start) for a path FileInside refuses and for
/// any other kind of application.
Result<LaunchPlan> PlanSparkRun(const std::filesystem::path& root,
                                const std::filesystem::path& run_dir,
                                const datas::SparkSubmitData& data);

/// A Ray run: its entrypoint command through "/bin/sh -c", with
/// `RAY_RUNTIME_ENV` holding its runtime environment when it has one, and
/// its entrypoint resource copied. Refused when the command is empty or the
/// resource's path is refused.
Result<LaunchPlan> PlanRayRun(const std::filesystem::path& root,
                              const datas::RaySubmitData& data);

}  // namespace cirrun::emulator
