// The ray engine client: parses a Ray command line and runs its action
// against the service, every action a job-run command it shares with Spark.
#pragma once

#include "engines/engine_client.h"
#include "engines/job_run_client.h"
#include "engines/ray/ray_job_runs.h"
#include "engines/ray/ray_submit.h"
#include "engines/ray/ray_usage.h"

namespace cirrun::engines::ray {

using CirrunRayClient = JobRunClient<
    EngineClient<RaySubmit, ParseRayArgs, ValidRaySubmit, kRayUsage>,
    RayJobRuns>;

}  // namespace cirrun::engines::ray
