// The list of Ray job runs.
#pragma once

#include "api/datas/json_list.h"
#include "api/datas/ray_submit.h"

namespace cirrun::engines::ray {

/// Prints the job runs as a tab-aligned table: a header line, a fixed
/// underline and one line per run numbered from 1.
void PrintRayJobRunsTable(
    datas::ListedItems<datas::GetRayJobRunRspData>& job_runs);

}  // namespace cirrun::engines::ray
