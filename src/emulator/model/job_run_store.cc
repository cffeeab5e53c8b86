// Submission, lookup, cancellation and listing of job runs.
#include "emulator/model/job_run_store.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <utility>

namespace cirrun::emulator {

// Keeps job runs in one append-only deque and answers queries by scanning it. AddSpark and AddRay
// both go through Add, which numbers the run, stamps its submission time and reads its outcome
// from the Conf. A run's state is not stored: Cancel asks PhaseAt whether a run is still
// unfinished and, if so, only records a time. Add must take the id before it appends, because
// NextId counts the runs: with two stored it gives "jr-3", but after emplace_back it would give
// "jr-4".
StoredJobRun& JobRunStore::Add(JobKind kind, std::string workspace_id,
                               std::string release_version, const Strings& conf,
                               TimePoint now, bool local) {
  std::string id = NextId();
  StoredJobRun& run = runs_.emplace_back();
  run.id = std::move(id);
  run.kind = kind;
  run.workspace_id = std::move(workspace_id);
  run.release_version = std::move(release_version);
  run.times.submitted = now;
  run.outcome = OutcomeFromConf(conf);
  run.local = local;
  return run;
}

const StoredJobRun& JobRunStore::AddSpark(std::string workspace_id,
                                          std::string release_version,
                                          datas::SparkSubmitData data,
                                          TimePoint now, bool local) {
  StoredJobRun& run = Add(JobKind::kSpark, std::move(workspace_id),
                          std::move(release_version), data.Conf, now, local);
  if (data.Name.starts_with(kLongLogNamePrefix)) {
    run.preloaded_log_lines = kLongLogPreloadedLines;
  }
  // The move comes last because Add reads data.Conf and the prefix test reads data.Name.
  run.spark = std::move(data);
  return run;
}

const StoredJobRun& JobRunStore::AddRay(std::string workspace_id,
                                        std::string release_version,
                                        datas::RaySubmitData data,
                                        TimePoint now, bool local) {
  StoredJobRun& run = Add(JobKind::kRay, std::move(workspace_id),
                          std::move(release_version), data.Conf, now, local);
  run.ray = std::move(data);
  return run;
}

const StoredJobRun* JobRunStore::Find(JobKind kind, std::string_view id) const {
  auto found = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) {
    return run.kind == kind && run.id == id;
  });
  return found == runs_.end() ? nullptr : &*found;
}

StoredJobRun* JobRunStore::FindMutable(JobKind kind, std::string_view id) {
  auto found = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) {
    return run.kind == kind && run.id == id;
  });
  return found == runs_.end() ? nullptr : &*found;
}

Error JobRunStore::Cancel(JobKind kind, const std::vector<std::string>& ids,
                          const LifeCycle& life_cycle, TimePoint now) {
  // All ids are checked before any run is touched, so one unknown id leaves the whole list
  // uncancelled. An empty list succeeds and changes nothing.
  std::vector<std::string> unknown;
  for (const std::string& id : ids) {
    if (Find(kind, id) == nullptr) {
      unknown.push_back(id);
    }
  }
  if (!unknown.empty()) {
    return Error(
        fmt::format("job run not found: {}", fmt::join(unknown, ", ")));
  }
  for (const std::string& id : ids) {
    StoredJobRun& run = *FindMutable(kind, id);
    // A run already cancelled counts as finished, so a repeated id or a second request keeps the
    // first cancellation time.
    if (!IsFinished(PhaseAt(life_cycle, run.times, now).state)) {
      run.times.cancelled = now;
    }
  }
  return Error();
}

std::vector<const StoredJobRun*> JobRunStore::Newest(JobKind kind,
                                                     size_t max_results) const {
  std::vector<const StoredJobRun*> newest;
  // Runs are appended in submission order, so walking backwards gives the newest first. A limit of
  // 0 ends the loop at once.
  for (auto run = runs_.rbegin();
       run != runs_.rend() && newest.size() < max_results; ++run) {
    if (run->kind == kind) {
      newest.push_back(&*run);
    }
  }
  return newest;
}

int64_t JobRunStore::Count(JobKind kind) const {
  return std::count_if(runs_.begin(), runs_.end(),
                       [&](const auto& run) { return run.kind == kind; });
}

std::string JobRunStore::NextId() const {
  return "jr-" + std::to_string(runs_.size() + 1);
}

}  // namespace cirrun::emulator
