// Run folders, environments and states of the job runs executed locally.
#include "emulator/local/local_jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <utility>

extern char** environ;

namespace cirrun::emulator {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRunsFolder = ".runs";
constexpr std::string_view kOutputFile = "output.log";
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

Error CreateEmptyFile(const fs::path& path) {
  const int fd =
      ::open(path.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return Error("cannot create " + path.string() + ": " +
                 std::error_code(errno, std::generic_category()).message());
  }
  ::close(fd);
  return Error();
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

}  // namespace

LocalJobs::LocalJobs(LocalJobsSettings settings, std::string_view secret,
                     const Clock& clock)
    : settings_(std::move(settings)),
      inherited_env_(EnvironmentWithout(secret)),
      runner_(settings_.runner, clock) {}

fs::path LocalJobs::RunDir(std::string_view id) const {
  return settings_.root / kRunsFolder / id;
}

Result<LaunchPlan> LocalJobs::Plan(const std::string& id,
                                   const datas::SparkSubmitData& data) const {
  return PlanSparkRun(settings_.root, RunDir(id), data);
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
  const fs::path output = dir / kOutputFile;
  if (Error error = CreateEmptyFile(output); !error.ok()) {
    return error;
  }
  for (const fs::path& file : plan.copies) {
    std::error_code error;
    fs::copy_file(file, dir / file.filename(),
                  fs::copy_options::overwrite_existing, error);
    if (error) {
      return Error("cannot copy " + file.string() + ": " + error.message());
    }
  }
  outputs_.insert_or_assign(id, RunOutput(output.string()));
  runner_.Submit(id, {.program = plan.program,
                      .args = plan.args,
                      .working_dir = settings_.root.string(),
                      .output_path = output.string(),
                      .env = Merged(inherited_env_, plan.env)});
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

std::string LocalJobs::LogPage(std::string_view id,
                               const PageRequest& request) {
  const auto output = outputs_.find(id);
  if (output == outputs_.end()) {
    return LogPageReply(request, 0, [](const PageSpan&, std::string&) {});
  }
  const std::optional<LocalRunStatus> status = runner_.Status(id);
  output->second.Refresh(status && status->ended.has_value());
  return LogPageReply(request, output->second.LineCount(),
                      [&](const PageSpan& span, std::string& out) {
                        output->second.AppendLines(span, out);
                      });
}

}  // namespace cirrun::emulator
