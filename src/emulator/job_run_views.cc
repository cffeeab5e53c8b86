// Building the reply records of job runs from their stored form and the
// clock.
#include "emulator/job_run_views.h"

#include <chrono>
#include <string>

#include "emulator/time_text.h"

namespace cirrun::emulator {
namespace {

constexpr std::string_view kCancelledReason = "job run was cancelled";

// Fills the reply records for a run from two sources: the stored run gives what was submitted, and
// the snapshot gives state, error reason, start and end. ViewOfRun sets the fields the full views
// share, RayViewOfRun adds the Ray ones, and the public functions finish each record. The Spark
// list row is built directly, without ViewOfRun. DriverLogOf takes no snapshot and derives its
// times from the life cycle. A time that is not known yet becomes an empty string.
std::string OptionalTime(const std::optional<TimePoint>& time) {
  return time ? FormatTime(*time) : std::string();
}

// Whole seconds, rounded down: 1999 ms shows as 1. The count stops growing once the phase has an
// end, because RunningFor then ignores `now`.
int64_t RunningSeconds(const RunPhase& phase, TimePoint now) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             RunningFor(phase, now))
      .count();
}

std::string ErrorReason(const RunPhase& phase) {
  return phase.state == RunState::kCancelled ? std::string(kCancelledReason)
                                             : std::string();
}

// Decided by the suffix alone and case-sensitive: "etl.py" is PYTHON, while "etl.PY" or an empty
// resource is JAR.
std::string SparkCodeType(const datas::SparkSubmitData& data) {
  return data.AppResource.ends_with(".py") ? "PYTHON" : "JAR";
}

}  // namespace

int64_t CuUsage(const StoredJobRun& run, const RunPhase& phase) {
  // Only the start is tested, not the end, so a finished run goes on showing its usage. One
  // cancelled while pending has no start and shows 0.
  if (!phase.started) {
    return 0;
  }
  if (run.kind == JobKind::kSpark) {
    // A driver with 2 cores and 3 executors with 4 cores each give 2 + 4 * 3 = 14.
    return run.spark.SparkDriverCores +
           run.spark.SparkExecutorCores * run.spark.SparkNumExecutors;
  }
  return run.ray.RayHeadCores + run.ray.RayWorkerCores * run.ray.RayWorkerNum;
}

int64_t GpuUsage(const StoredJobRun& run, const RunPhase& phase) {
  if (!phase.started || run.kind != JobKind::kRay) {
    return 0;
  }
  // The head adds no GPUs: 3 workers with 2 each give 6.
  return run.ray.RayWorkerGpus * run.ray.RayWorkerNum;
}

datas::GetJobRunResponseBodyJobRun SparkJobRunView(const StoredJobRun& run,
                                                   const LifeCycle& life_cycle,
                                                   TimePoint now) {
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {
      .JobRunId = run.id,
      .WorkspaceId = run.workspace_id,
      .Name = run.spark.Name,
      .CodeType = SparkCodeType(run.spark),
      .State = std::string(RunStateName(phase.state)),
      .ErrorReason = ErrorReason(phase),
      .SubmitTime = FormatTime(run.times.submitted),
      .StartTime = OptionalTime(phase.started),
      .EndTime = OptionalTime(phase.ended),
      .RunningTime = RunningSeconds(phase, now),
      .WebUI = "http://spark-ui.cirrun.test/" + run.workspace_id + "/" + run.id,
      .ReleaseVersion = run.release_version,
      .SparkSubmitData = run.spark,
      .ResourceUsage = CuUsage(run, phase),
      .GpuResourceUsage = GpuUsage(run, phase),
  };
}

datas::ListJobRunResponseBodyJobRun SparkJobRunRow(const StoredJobRun& run,
                                                   const LifeCycle& life_cycle,
                                                   TimePoint now) {
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {
      .AppId = phase.started ? "spark-" + run.id : std::string(),
      .AppName = run.spark.Name,
      .AppStatus = std::string(RunStateName(phase.state)),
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
                                         const LifeCycle& life_cycle,
                                         TimePoint now) {
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {
      .JobRunId = run.id,
      .WorkspaceId = run.workspace_id,
      .Name = run.ray.Name,
      .State = std::string(RunStateName(phase.state)),
      .ErrorReason = ErrorReason(phase),
      .SubmitTime = FormatTime(run.times.submitted),
      .StartTime = OptionalTime(phase.started),
      .EndTime = OptionalTime(phase.ended),
      .RunningTime = RunningSeconds(phase, now),
      .WebUI =
          "http://ray-dashboard.cirrun.test/" + run.workspace_id + "/" + run.id,
      .RayLog = "http://ray-log.cirrun.test/" + run.workspace_id + "/" + run.id,
      .ReleaseVersion = run.release_version,
      .RaySubmitData = run.ray,
      .ResourceUsage = CuUsage(run, phase),
      .GpuResourceUsage = GpuUsage(run, phase),
  };
}

datas::SubmitRayJobRspData RaySubmitView(const StoredJobRun& run,
                                         const LifeCycle& life_cycle,
                                         TimePoint now) {
  datas::GetRayJobRunRspData full = RayJobRunView(run, life_cycle, now);
  return {
      .JobRunId = full.JobRunId,
      .WorkspaceId = full.WorkspaceId,
      .Name = full.Name,
      .State = full.State,
      .ErrorReason = full.ErrorReason,
      .SubmitTime = full.SubmitTime,
      .StartTime = full.StartTime,
      .EndTime = full.EndTime,
      .RunningTime = full.RunningTime,
      .WebUI = full.WebUI,
      .ReleaseVersion = full.ReleaseVersion,
      .RaySubmitData = full.RaySubmitData,
  };
}

DriverLog DriverLogOf(const StoredJobRun& run, const LifeCycle& life_cycle,
                      TimePoint now) {
  // The phase comes from the configured durations and the recorded times, so the log's start and
  // end agree with PhaseAt at the same `now`.
  const RunPhase phase = PhaseAt(life_cycle, run.times, now);
  return {.submitted = run.times.submitted,
          .preloaded_lines = run.preloaded_log_lines,
          .started = phase.started,
          .ended = phase.ended};
}

}  // namespace cirrun::emulator
