// The list of Spark job runs.
#pragma once

#include "api/datas/json_list.h"
#include "api/datas/spark_submit.h"

namespace cirrun::engines::spark {

/// Prints the job runs as a tab-aligned table: a header line, a fixed
/// underline and one line per run numbered from 1.
void PrintJobRunsTable(
    datas::ListedItems<datas::ListJobRunResponseBodyJobRun>& job_runs);

}  // namespace cirrun::engines::spark
