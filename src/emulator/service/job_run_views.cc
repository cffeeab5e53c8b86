// Building the reply records of job runs from their stored form and the
// clock.
#include "emulator/service/job_run_views.h"

#include <chrono>
#include <string>

#include "emulator/model/time_text.h"

namespace cirrun::emulator {
namespace {

// A moment the run has not reached is shown as empty text.
std::string OptionalTime(const std::optional<TimePoint>& time) {
  return time ? FormatTime(*time) : std::string();
}

// The cast drops any fraction of a second, so 59.9 seconds count as 59.
int64_t RunningSeconds(const RunPhase& phase, TimePoint now) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             RunningFor(phase, now))
      .count();
}

// The suffix test is case-sensitive: "job.py" gives PYTHON, while "job.PY" and an empty resource
// give JAR.
std::string SparkCodeType(const datas::SparkSubmitData& data) {
  return data.AppResource.ends_with(".py") ? "PYTHON" : "JAR";
}

}  // namespace

// Only `started` is tested, not `ended`, so a run that started and then finished keeps its full
// figure. A Spark run with 4 driver cores and 3 executors of 2 cores gives 4 + 2 * 3 = 10.
int64_t CuUsage(const StoredJobRun& run, const RunPhase& phase) {
  if (!phase.started) {
    return 0;
  }
  if (run.kind == JobKind::kSpark) {
    return run.spark.SparkDriverCores +
           run.spark.SparkExecutorCores * run.spark.SparkNumExecutors;
  }
  return run.ray.RayHeadCores + run.ray.RayWorkerCores * run.ray.RayWorkerNum;
}

int64_t GpuUsage(const StoredJobRun& run, const RunPhase& phase) {
  if (!phase.started || run.kind != JobKind::kRay) {
    return 0;
  }
  // The head node adds nothing here: 2 GPUs on each of 3 workers give 6.
  return run.ray.RayWorkerGpus * run.ray.RayWorkerNum;
}

namespace {

// What every full view of a run shows, whatever its engine and record.
template <class View>
View ViewOfRun(const StoredJobRun& run, const RunSnapshot& snapshot,
               TimePoint now) {
  const RunPhase& phase = snapshot.phase;
  // Name, WebUI and the submission data differ by engine and are left for the callers to fill in.
  View view;
  view.JobRunId = run.id;
  view.WorkspaceId = run.workspace_id;
  // State and error reason are taken from the snapshot rather than derived from the phase, so the
  // caller decides whether they come from a plan, a process or a saved status.
  view.State = snapshot.state;
  view.ErrorReason = snapshot.error_reason;
  view.SubmitTime = FormatTime(run.times.submitted);
  view.StartTime = OptionalTime(phase.started);
  view.EndTime = OptionalTime(phase.ended);
  view.RunningTime = RunningSeconds(phase, now);
  view.ReleaseVersion = run.release_version;
  // The reply to a Ray submission has no usage.
  if constexpr (requires { view.ResourceUsage; }) {
    // The condition is settled at compile time for each View, so a record without these fields
    // still compiles.
    view.ResourceUsage = CuUsage(run, phase);
    view.GpuResourceUsage = GpuUsage(run, phase);
  }
  return view;
}

// Fills what both Ray records have in common; a field that only one of them gets, such as RayLog,
// is set by the public function for that record.
template <class View>
View RayViewOfRun(const StoredJobRun& run, const RunSnapshot& snapshot,
                  TimePoint now) {
  auto view = ViewOfRun<View>(run, snapshot, now);
  view.Name = run.ray.Name;
  view.WebUI =
      "http://ray-dashboard.cirrun.test/" + run.workspace_id + "/" + run.id;
  view.RaySubmitData = run.ray;
  return view;
}

}  // namespace

datas::GetJobRunResponseBodyJobRun SparkJobRunView(const StoredJobRun& run,
                                                   const RunSnapshot& snapshot,
                                                   TimePoint now) {
  auto view = ViewOfRun<datas::GetJobRunResponseBodyJobRun>(run, snapshot, now);
  view.Name = run.spark.Name;
  view.CodeType = SparkCodeType(run.spark);
  view.WebUI = "http://spark-ui.cirrun.test/" + run.workspace_id + "/" + run.id;
  view.SparkSubmitData = run.spark;
  return view;
}

datas::ListJobRunResponseBodyJobRun SparkJobRunRow(const StoredJobRun& run,
                                                   const RunSnapshot& snapshot,
                                                   TimePoint /*now*/) {
  const RunPhase& phase = snapshot.phase;
  // Designated initialisers must follow the order in which the record declares its fields. The row
  // has no running time, which is why the moment passed in goes unused, and AppId stays empty
  // until the run has started.
  return {
      .AppId = phase.started ? "spark-" + run.id : std::string(),
      .AppName = run.spark.Name,
      .AppStatus = snapshot.state,
      .JobRunId = run.id,
      .SubmitTime = FormatTime(run.times.submitted),
      .StartTime = OptionalTime(phase.started),
      .EndTime = OptionalTime(phase.ended),
      .ReleaseVersion = run.release_version,
      .ResourceUsage = CuUsage(run, phase),
      .GpuResourceUsage = GpuUsage(run, phase),
  };
}

datas::GetRayJobRunRspData RayJobRunView(const StoredJobRun& run,
                                         const RunSnapshot& snapshot,
                                         TimePoint now) {
  auto view = RayViewOfRun<datas::GetRayJobRunRspData>(run, snapshot, now);
  view.RayLog = "http://ray-log.cirrun.test/" + run.workspace_id + "/" + run.id;
  return view;
}

datas::SubmitRayJobRspData RaySubmitView(const StoredJobRun& run,
                                         const RunSnapshot& snapshot,
                                         TimePoint now) {
  return RayViewOfRun<datas::SubmitRayJobRspData>(run, snapshot, now);
}

// The phase is computed from the life cycle instead of taken from a snapshot, so it describes
// planned runs only; GetSparkLog handles local runs before reaching this call.
DriverLog DriverLogOf(const StoredJobRun& run, const LifeCycle& life_cycle,
                      TimePoint now) {
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {.submitted = run.times.submitted,
          .preloaded_lines = run.preloaded_log_lines,
          .started = phase.started,
          .ended = phase.ended};
}

}  // namespace cirrun::emulator
