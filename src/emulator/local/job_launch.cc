// Command lines of local job runs, built as argument vectors: only a Ray
// entrypoint, which is a shell command by definition, meets a shell.
#include "emulator/local/job_launch.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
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

std::vector<std::string> ListOf(const Strings& list) {
  return list.value_or(std::vector<std::string>());
}

// Checks every path of `paths` and adds the files to `out`.
Error AddFiles(const fs::path& root, const Strings& paths,
               std::vector<fs::path>& out) {
  for (const std::string& path : ListOf(paths)) {
    Result<fs::path> file = FileInside(root, path);
    if (!file.ok()) {
      return file.error();
    }
    out.push_back(std::move(file).value());
  }
  return Error();
}

// Copies land in one folder by their names: a second of one name would
// silently replace the first.
Error CheckCopyNames(const fs::path& root,
                     const std::vector<fs::path>& copies) {
  for (size_t i = 0; i < copies.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (copies[i].filename() == copies[j].filename()) {
        return Error(fmt::format(
            "files \"{}\" and \"{}\" would both be copied as \"{}\": give "
            "each file to copy a name of its own",
            copies[j].lexically_relative(root).string(),
            copies[i].lexically_relative(root).string(),
            copies[i].filename().string()));
      }
    }
  }
  return Error();
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    joined += (joined.empty() ? "" : ",") + item;
  }
  return joined;
}

// The files of `paths`, checked, as one list of their absolute paths.
Result<std::string> CheckedList(const fs::path& root, const Strings& paths) {
  std::vector<fs::path> files;
  if (Error error = AddFiles(root, paths, files); !error.ok()) {
    return error;
  }
  return Joined(std::vector<std::string>(files.begin(), files.end()));
}

// Executor cores times executors, at least 1, and no overflow.
int64_t LocalThreads(const datas::SparkSubmitData& data) {
  const int64_t cores = data.SparkExecutorCores;
  const int64_t executors = data.SparkNumExecutors;
  if (cores <= 0 || executors <= 0) {
    return 1;
  }
  if (cores > std::numeric_limits<int64_t>::max() / executors) {
    return std::numeric_limits<int64_t>::max();
  }
  return cores * executors;
}

// The spark-submit options a local Spark understands, in its own order.
Result<std::vector<std::string>> SparkSubmitOptions(
    const fs::path& root, const fs::path& run_dir,
    const datas::SparkSubmitData& data) {
  std::vector<std::string> args{"--master",
                                fmt::format("local[{}]", LocalThreads(data))};
  auto add = [&](std::string_view option, const std::string& value) {
    if (!value.empty()) {
      args.emplace_back(option);
      args.push_back(value);
    }
  };
  add("--name", data.Name);
  add("--class", data.Class);
  for (const std::string& entry : ListOf(data.Conf)) {
    add("--conf", entry);
  }
  auto copied = [&](const Strings& paths) {
    std::vector<std::string> copies;
    for (const std::string& path : ListOf(paths)) {
      copies.push_back((run_dir / fs::path(path).filename()).string());
    }
    return Joined(copies);
  };
  Result<std::string> jars = CheckedList(root, data.Jars);
  Result<std::string> archives = CheckedList(root, data.Archives);
  for (const Result<std::string>* list : {&jars, &archives}) {
    if (!list->ok()) {
      return list->error();
    }
  }
  add("--py-files", copied(data.PyFiles));
  add("--jars", jars.value());
  add("--files", copied(data.Files));
  add("--archives", archives.value());
  add("--packages", Joined(ListOf(data.Packages)));
  add("--driver-memory", data.SparkDriverMemory);
  return args;
}

}  // namespace

Result<LaunchPlan> PlanSparkRun(
    const fs::path& root, const fs::path& run_dir,
    const datas::SparkSubmitData& data,
    const std::optional<std::string>& spark_submit) {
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
  if (Error error = CheckCopyNames(root, plan.copies); !error.ok()) {
    return error;
  }
  const std::vector<std::string> extra_args = ListOf(data.ExtraArgs);
  if (spark_submit) {
    Result<std::vector<std::string>> options =
        SparkSubmitOptions(root, run_dir, data);
    if (!options.ok()) {
      return options.error();
    }
    plan.program = *spark_submit;
    plan.args = std::move(options).value();
    plan.args.push_back(app.value().string());
    if (python) {
      plan.env = {"PYTHONUNBUFFERED=1"};
    }
  } else if (python) {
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
