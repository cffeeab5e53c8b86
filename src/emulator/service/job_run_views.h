// A stored job run as the service's records show it at one moment.
#pragma once

#include <cstdint>

#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "emulator/model/clock.h"
#include "emulator/model/driver_log.h"
#include "emulator/model/job_run_store.h"
#include "emulator/model/life_cycle.h"
#include "emulator/model/run_snapshot.h"

namespace cirrun::emulator {

/// Compute units a run holds: driver and executor cores (Spark), or head
/// and worker cores (Ray); 0 before it starts.
int64_t CuUsage(const StoredJobRun& run, const RunPhase& phase);
/// GPUs a Ray run's workers hold once started; 0 for Spark.
int64_t GpuUsage(const StoredJobRun& run, const RunPhase& phase);

// Each view shows `run` as `snapshot` describes it at `now`.

/// A Spark run in full, with the submission data it was started with.
datas::GetJobRunResponseBodyJobRun SparkJobRunView(const StoredJobRun& run,
                                                   const RunSnapshot& snapshot,
                                                   TimePoint now);

/// A Spark run as one row of the list.
datas::ListJobRunResponseBodyJobRun SparkJobRunRow(const StoredJobRun& run,
                                                   const RunSnapshot& snapshot,
                                                   TimePoint now);

/// A Ray run in full; also the rows of the Ray list.
datas::GetRayJobRunRspData RayJobRunView(const StoredJobRun& run,
                                         const RunSnapshot& snapshot,
                                         TimePoint now);

/// A Ray run as the reply to its submission.
datas::SubmitRayJobRspData RaySubmitView(const StoredJobRun& run,
                                         const RunSnapshot& snapshot,
                                         TimePoint now);

/// The driver log of a Spark run.
DriverLog DriverLogOf(const StoredJobRun& run, const LifeCycle& life_cycle,
                      TimePoint now);

}  // namespace cirrun::emulator
