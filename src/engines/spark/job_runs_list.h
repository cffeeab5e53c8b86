// The list of Spark job runs.
#pragma once

#include <string>
#include <vector>

#include "api/datas/spark_submit.h"

namespace cirrun::engines::spark {

/// Prints the job runs as a tab-aligned table: a header line, a fixed
/// underline and one line per run numbered from 1 (none when the list is
/// unset).
void PrintJobRunsTable(
    const Slice<datas::ListJobRunResponseBodyJobRun>& job_runs);

}  // namespace cirrun::engines::spark
