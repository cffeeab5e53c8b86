// The Spark and Ray job runs the emulator has been given, in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "common/error.h"
#include "emulator/model/clock.h"
#include "emulator/model/life_cycle.h"
#include "emulator/model/run_outcome.h"
#include "emulator/model/run_snapshot.h"

namespace cirrun::emulator {

enum class JobKind { kSpark, kRay };

/// One submitted job run. Its state follows from `times` (see PhaseAt);
/// once its running time is over, it shows `outcome`. A `local` run's state
/// is its process's instead.
struct StoredJobRun {
  std::string id;
  JobKind kind = JobKind::kSpark;
  std::string workspace_id;
  std::string release_version;
  RunTimes times;
  RunOutcome outcome;               // chosen at submission, read from its Conf
  int64_t preloaded_log_lines = 0;  // Spark only
  datas::SparkSubmitData spark;     // what a Spark run was submitted with
  datas::RaySubmitData ray;         // what a Ray run was submitted with
  bool local = false;               // executed as a local process
  /// A local run as it was last seen, in a saved state and in one restored
  /// from it (when no process of this emulator runs it).
  std::optional<RunSnapshot> saved_status;
};

/// Spark runs whose name starts with this begin with a long driver log.
inline constexpr std::string_view kLongLogNamePrefix = "long-log";
inline constexpr int64_t kLongLogPreloadedLines = 35000;

/// Job runs of both kinds, numbered "jr-1", "jr-2", ... in submission order.
/// Not thread-safe: the caller serialises access.
class JobRunStore {
 public:
  JobRunStore() = default;
  /// The store holding `runs`, numbered as described, in that order.
  explicit JobRunStore(std::deque<StoredJobRun> runs)
      : runs_(std::move(runs)) {}

  /// `local`: the run is executed as a local process.
  const StoredJobRun& AddSpark(std::string workspace_id,
                               std::string release_version,
                               datas::SparkSubmitData data, TimePoint now,
                               bool local);
  const StoredJobRun& AddRay(std::string workspace_id,
                             std::string release_version,
                             datas::RaySubmitData data, TimePoint now,
                             bool local);

  /// The run of that kind and id, or null.
  const StoredJobRun* Find(JobKind kind, std::string_view id) const;

  /// Cancels every listed run that has not finished at `now` (finished ones
  /// keep their state). When an id names no run of that kind, nothing is
  /// cancelled and the error lists the unknown ids:
  /// "job run not found: <id>, <id>".
  Error Cancel(JobKind kind, const std::vector<std::string>& ids,
               const LifeCycle& life_cycle, TimePoint now);

  /// Up to `max_results` runs of that kind, newest first.
  std::vector<const StoredJobRun*> Newest(JobKind kind,
                                          size_t max_results) const;

  /// All runs of that kind.
  int64_t Count(JobKind kind) const;

  /// Every run of either kind, in submission order.
  const std::deque<StoredJobRun>& All() const { return runs_; }

  /// The id the next run added will get.
  std::string NextId() const;

 private:
  StoredJobRun& Add(JobKind kind, std::string workspace_id,
                    std::string release_version, const Strings& conf,
                    TimePoint now, bool local);
  StoredJobRun* FindMutable(JobKind kind, std::string_view id);

  std::deque<StoredJobRun> runs_;  // submission order; references stay valid
};

}  // namespace cirrun::emulator
