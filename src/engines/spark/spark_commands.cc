// The spark engine's commands that talk to the service: the job-run
// commands it shares with Ray, client version and workspace detail.
#include <string>

#include "console/message.h"
#include "engines/job_run_commands.h"
#include "engines/list_command.h"
#include "engines/spark/job_runs_list.h"
#include "engines/spark/messages.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_job_runs.h"
#include "engines/spark/spark_queries.h"
#include "engines/workspace_view.h"
#include "mlog/log.h"

namespace cirrun::engines::spark {

// The commands on job runs pick a shared template and hand it one field of the parsed command
// line. SparkJobRuns supplies the call names, the release and the log texts, so a change to those
// belongs there.
Error CirrunSparkClient::SubmitAndPoll() {
  return SubmitJobRun<SparkJobRuns>(*this, SparkSubmit_.SparkSubmitData);
}

Error CirrunSparkClient::GetJobRun() {
  // TargetJrId is the id the parser stored with the action, as in "--detail <id>"; the state and
  // kill commands read the same field.
  return ShowJobRun<SparkJobRuns>(*this, SparkSubmit_.TargetJrId);
}

Error CirrunSparkClient::GetJobRunState() {
  return ShowJobRunState<SparkJobRuns>(*this, SparkSubmit_.TargetJrId);
}

Error CirrunSparkClient::CancelJobRun() {
  return KillJobRuns<SparkJobRuns>(*this, SparkSubmit_.TargetJrId);
}

Error CirrunSparkClient::ListJobRuns() {
  return ListAndPrint<SparkJobRunsList>(*this, SparkSubmit_.MaxResults);
}

Error CirrunSparkClient::GetClientVersion() {
  mlog::Infof(kVersionStartLog);
  // FetchClientVersion logs nothing itself, so a failed call is logged here, and it returns before
  // anything is printed.
  auto reply = FetchClientVersion(*Client, AppVersion);
  if (!reply.ok()) {
    mlog::Errorf("{}", reply.error());
    return reply.error();
  }
  console::Printf(kClientVersion, reply.value());
  return {};
}

Error CirrunSparkClient::DetailWorkspace() {
  return ShowWorkspaceDetail(*this);
}

}  // namespace cirrun::engines::spark
