// Run folders, environments and states of the job runs executed locally.
#include "emulator/local/local_jobs.h"

#include <system_error>
#include <utility>

#include "common/environment.h"

extern char** environ;

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRunsFolder = ".runs";
constexpr std::string_view kOutputSuffix = ".log";
constexpr std::string_view kKilledReason = "job run was killed";

// A variable that holds the key's secret (in any form that contains it)
// would hand a job what signs requests to this service.
std::vector<std::string> EnvironmentWithout(std::string_view secret) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view value = text.substr(text.find('=') + 1);
    if (secret.empty() || value.find(secret) == std::string_view::npos) {
      env.emplace_back(text);
    }
  }
  return env;
}

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// `inherited` with each of `own` replacing the variable of its name.
std::vector<std::string> Merged(const std::vector<std::string>& inherited,
                                const std::vector<std::string>& own) {
  std::vector<std::string> env;
  for (const std::string& entry : inherited) {
    bool replaced = false;
    for (const std::string& mine : own) {
      replaced = replaced || NameOf(mine) == NameOf(entry);
    }
    if (!replaced) {
      env.push_back(entry);
    }
  }
  env.insert(env.end(), own.begin(), own.end());
  return env;
}

// The folder of a run left by an earlier emulator under the same id is
// replaced; the runs folder itself must be a real folder, so that nothing
// outside the jobs folder is ever removed through a link.
Error FreshFolder(const fs::path& runs, const fs::path& dir) {
  std::error_code error;
  const fs::file_status runs_status = fs::symlink_status(runs, error);
  if (fs::exists(runs_status) && !fs::is_directory(runs_status)) {
    return Error(runs.string() + " is not a folder");
  }
  fs::remove_all(dir, error);
  if (!error) {
    fs::create_directories(dir, error);
  }
  if (error) {
    return Error("cannot prepare " + dir.string() + ": " + error.message());
  }
  return Error();
}

// Relative to where the emulator started, not to a run's folder.
fs::path AbsoluteOrEmpty(const char* path) {
  std::error_code error;
  if (path == nullptr || *path == '\0') {
    return fs::path();
  }
  fs::path absolute = fs::absolute(path, error);
  return error ? fs::path() : absolute;
}

}  // namespace

LocalJobs::LocalJobs(LocalJobsSettings settings, std::string_view secret,
                     const Clock& clock)
    : settings_(std::move(settings)),
      inherited_env_(EnvironmentWithout(secret)),
      spark_home_(AbsoluteOrEmpty(EnvironmentValue("SPARK_HOME"))),
      runner_(settings_.runner, clock) {}

fs::path LocalJobs::RunDir(std::string_view id) const {
  return settings_.root / kRunsFolder / id;
}

// Looked for at each submission, so that an installation made while the
// emulator runs is taken; never on PATH, where the client of the same name
// may come first.
std::optional<std::string> LocalJobs::SparkSubmit() const {
  if (spark_home_.empty()) {
    return std::nullopt;
  }
  return FindProgram((spark_home_ / "bin" / "spark-submit").string(), "");
}

Result<LaunchPlan> LocalJobs::Plan(const std::string& id,
                                   const datas::SparkSubmitData& data) const {
  return PlanSparkRun(settings_.root, RunDir(id), data, SparkSubmit());
}

Result<LaunchPlan> LocalJobs::Plan(const std::string& /*id*/,
                                   const datas::RaySubmitData& data) const {
  return PlanRayRun(settings_.root, data);
}

Error LocalJobs::Start(const std::string& id, const LaunchPlan& plan) {
  const fs::path dir = RunDir(id);
  if (Error error = FreshFolder(settings_.root / kRunsFolder, dir);
      !error.ok()) {
    return error;
  }
  for (const fs::path& file : plan.copies) {
    std::error_code error;
    fs::copy_file(file, dir / file.filename(), error);
    if (error) {
      return Error("cannot copy " + file.string() + ": " + error.message());
    }
  }
  Result<std::shared_ptr<RunOutput>> output = RunOutput::Create(
      dir.string() + std::string(kOutputSuffix), settings_.max_output_bytes);
  if (!output.ok()) {
    return output.error();
  }
  outputs_.insert_or_assign(id, output.value());
  runner_.Submit(id,
                 {.program = plan.program,
                  .args = plan.args,
                  .working_dir = dir.string(),
                  .env = Merged(inherited_env_, plan.env)},
                 std::move(output).value());
  return Error();
}

RunSnapshot LocalJobs::Snapshot(std::string_view id) const {
  const LocalRunStatus status = runner_.Status(id).value_or(LocalRunStatus{});
  RunSnapshot snapshot;
  snapshot.phase.started = status.started;
  snapshot.phase.ended = status.ended;
  switch (status.state) {
    case LocalRunState::kQueued:
      snapshot.phase.state = RunState::kPending;
      snapshot.state = "PENDING";
      break;
    case LocalRunState::kRunning:
      snapshot.phase.state = RunState::kRunning;
      snapshot.state = "RUNNING";
      break;
    case LocalRunState::kSucceeded:
      snapshot.phase.state = RunState::kCompleted;
      snapshot.state = "SUCCEEDED";
      break;
    case LocalRunState::kFailed:
      snapshot.phase.state = RunState::kCompleted;
      snapshot.state = "FAILED";
      snapshot.error_reason = status.reason;
      break;
    case LocalRunState::kKilled:
      snapshot.phase.state = RunState::kCancelled;
      snapshot.state = "KILLED";
      snapshot.error_reason = kKilledReason;
      break;
  }
  return snapshot;
}

void LocalJobs::Kill(std::string_view id) { runner_.Kill(id); }

void LocalJobs::Reopen(const std::string& id) {
  Result<std::shared_ptr<RunOutput>> output =
      RunOutput::Load(RunDir(id).string() + std::string(kOutputSuffix));
  if (output.ok()) {
    outputs_.insert_or_assign(id, std::move(output).value());
  }
}

std::string LocalJobs::LogPage(std::string_view id,
                               const PageRequest& request) {
  const auto output = outputs_.find(id);
  if (output == outputs_.end()) {
    return LogPageReply(request, 0, [](const PageSpan&, std::string&) {});
  }
  // Indexed as it was written: a page costs its own lines, never the log.
  return LogPageReply(request, output->second->LineCount(),
                      [&](const PageSpan& span, std::string& out) {
                        output->second->AppendLines(span, out);
                      });
}

}  // namespace cirrun::emulator
