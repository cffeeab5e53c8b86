// Command lines of local job runs, built as argument vectors: only a Ray
// entrypoint, which is a shell command by definition, meets a shell.
#include "emulator/local/job_launch.h"

#include <fmt/format.h>

#include <string_view>

#include "common/environment.h"
#include "emulator/local/job_paths.h"

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;

// The Conf entries reach a local SparkSession through this variable, which
// it splits like a shell would.
std::string ShellQuoted(std::string_view text) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
      "-_.,:/=@%+";
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) {
    return std::string(text);
  }
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string SparkSubmitArgs(const std::vector<std::string>& conf) {
  std::string args;
  for (const std::string& entry : conf) {
    args += "--conf " + ShellQuoted(entry) + " ";
  }
  return args + "pyspark-shell";
}

std::string SearchPath(const fs::path& first) {
  const char* inherited = EnvironmentValue("PYTHONPATH");
  if (inherited == nullptr || *inherited == '\0') {
    return first.string();
  }
  return first.string() + ":" + inherited;
}

// Checks every path of `paths` and adds the files to `out`.
Error AddFiles(const fs::path& root, const Strings& paths,
               std::vector<fs::path>& out) {
  for (const std::string& path : paths.value_or(std::vector<std::string>())) {
    Result<fs::path> file = FileInside(root, path);
    if (!file.ok()) {
      return file.error();
    }
    out.push_back(std::move(file).value());
  }
  return Error();
}

}  // namespace

Result<LaunchPlan> PlanSparkRun(const fs::path& root, const fs::path& run_dir,
                                const datas::SparkSubmitData& data) {
  const bool python = data.AppResource.ends_with(".py");
  if (!python && !data.AppResource.ends_with(".jar")) {
    return Error(fmt::format(
        "application \"{}\" is neither a .py nor a .jar file; only those "
        "run locally",
        data.AppResource));
  }
  Result<fs::path> app = FileInside(root, data.AppResource);
  if (!app.ok()) {
    return app.error();
  }
  LaunchPlan plan;
  for (const Strings* copied : {&data.PyFiles, &data.Files}) {
    if (Error error = AddFiles(root, *copied, plan.copies); !error.ok()) {
      return error;
    }
  }
  const std::vector<std::string> extra_args =
      data.ExtraArgs.value_or(std::vector<std::string>());
  if (python) {
    plan.program = "python3";
    plan.args.push_back(app.value().string());
    plan.env = {"PYTHONUNBUFFERED=1", "PYTHONPATH=" + SearchPath(run_dir)};
    if (data.Conf && !data.Conf->empty()) {
      plan.env.push_back("PYSPARK_SUBMIT_ARGS=" + SparkSubmitArgs(*data.Conf));
    }
  } else {
    std::vector<fs::path> jars;
    if (Error error = AddFiles(root, data.Jars, jars); !error.ok()) {
      return error;
    }
    std::string class_path = app.value().string();
    for (const fs::path& jar : jars) {
      class_path += ":" + jar.string();
    }
    plan.program = "java";
    plan.args = {"-cp", class_path, data.Class};
  }
  plan.args.insert(plan.args.end(), extra_args.begin(), extra_args.end());
  return plan;
}

Result<LaunchPlan> PlanRayRun(const fs::path& root,
                              const datas::RaySubmitData& data) {
  if (data.EntrypointCmd.empty()) {
    return Error("EntrypointCmd is empty: a Ray job run needs a command");
  }
  LaunchPlan plan{.program = "/bin/sh",
                  .args = {"-c", data.EntrypointCmd},
                  .env = {"PYTHONUNBUFFERED=1"}};
  if (!data.RuntimeEnv.empty()) {
    plan.env.push_back("RAY_RUNTIME_ENV=" + data.RuntimeEnv);
  }
  if (!data.EntrypointResource.empty()) {
    Result<fs::path> resource = FileInside(root, data.EntrypointResource);
    if (!resource.ok()) {
      return resource.error();
    }
    plan.copies.push_back(std::move(resource).value());
  }
  return plan;
}

}  // namespace cirrun::emulator
