// The aligned text table of Spark job runs.
#pragma once

#include <string>
#include <vector>

#include "api/datas/spark_submit.h"

namespace cirrun::api {

/// The job runs as a tab-aligned list: a header line, a fixed underline and
/// one line per run numbered from 1, columns separated by "|". Prints
/// nothing.
std::string PrintJobRunsTable(
    const std::vector<datas::ListJobRunResponseBodyJobRun>& job_runs);

}  // namespace cirrun::api
