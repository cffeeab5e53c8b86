/*
 * Checks the exact text of the job-run table, once for an empty list and once for rows with
 * missing fields. Both tests go through one helper that captures the console while the table is
 * printed and returns the captured text. The whole output is compared, so a change to a heading, a
 * width or a single blank fails a test.
 */
#include "engines/commands/job_runs_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "engines/spark/spark_job_runs.h"
#include "support/listed_items.h"

namespace cirrun::engines::spark {
namespace {

// The capture must be open before the table is printed and read before it goes out of scope.
// `runs` is moved on, so the helper works on its own copy.
std::string Printed(std::vector<datas::ListJobRunResponseBodyJobRun> runs) {
  console::ScopedOutputCapture capture;
  testing::UseListed(std::move(runs), [](auto& listed) {
    PrintListTable<JobRunsList<SparkJobRuns>>(listed);
  });
  return capture.Text();
}

// Without rows the headings and their underlines alone set the widths. ResourceUsage has 13
// characters but an underline of 14, so its column is 15 wide with the closing blank.
TEST(JobRunsTableTest, EmptyListGivesHeaderAndUnderlineOnly) {
  EXPECT_EQ(
      Printed({}),
      "ID   |AppId |AppName  |AppStatus |JobRunId |SubmitTime |StartTime  "
      "|EndTime |ReleaseVersion |ResourceUsage  |GpuResourceUsage |\n"
      "---- |----- |-------- |-------   |-------- |---------  |---------- "
      "|------  |-------------- |-------------- |--------------   |\n");
}

TEST(JobRunsTableTest, RowsAreNumberedFromOneAndAlignedTogether) {
  // The later runs leave fields out on purpose: a missing text prints as blanks, a missing number
  // as 0. The Chinese name checks that width is counted in characters and not in bytes: its two
  // characters get eight blanks in the ten-wide AppName column.
  std::vector<datas::ListJobRunResponseBodyJobRun> runs = {
      {.AppId = "app-1",
       .AppName = "wordcount",
       .AppStatus = "RUNNING",
       .JobRunId = "jr-1",
       .SubmitTime = "2025-01-31 09:05:03",
       .StartTime = "2025-01-31 09:05:10",
       .ReleaseVersion = "esr-3",
       .ResourceUsage = 12},
      {.AppId = "app-22",
       .AppName = "etl",
       .AppStatus = "FAILED",
       .JobRunId = "jr-22",
       .ResourceUsage = 3,
       .GpuResourceUsage = 1},
      {.AppName = "作业"},
  };
  // Columns are as wide as their widest cell in characters, plus one blank.
  EXPECT_EQ(Printed(runs),
            "ID   |AppId  |AppName   |AppStatus |JobRunId |SubmitTime          "
            "|StartTime           |EndTime |ReleaseVersion |ResourceUsage  "
            "|GpuResourceUsage |\n"
            "---- |-----  |--------  |-------   |-------- |---------           "
            "|----------          |------  |-------------- |-------------- "
            "|--------------   |\n"
            "1    |app-1  |wordcount |RUNNING   |jr-1     |2025-01-31 09:05:03 "
            "|2025-01-31 09:05:10 |        |esr-3          |12             |0  "
            "              |\n"
            "2    |app-22 |etl       |FAILED    |jr-22    |                    "
            "|                    |        |               |3              |1  "
            "              |\n"
            "3    |       |作业        |          |         |                  "
            "  |                    |        |               |0              "
            "|0                |\n");
}

}  // namespace
}  // namespace cirrun::engines::spark
