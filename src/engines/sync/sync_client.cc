// The sync engine client's parsing and its start and list.
#include "engines/sync/sync_client.h"

#include <array>
#include <string>
#include <vector>

#include "api/datas/json_list.h"
#include "api/datas/juice_fs_sync.h"
#include "api/datas/spark_submit.h"
#include "console/message.h"
#include "console/output.h"
#include "console/tab_table.h"
#include "engines/shown_call.h"
#include "engines/sync/sync_usage.h"
#include "mlog/log.h"

namespace cirrun::engines::sync {

namespace {

constexpr const char* kListStartLog = "start list Tarn sync jobs";
constexpr const char* kListHeading = "Recent [{}] tarn sync jobs:\n{}";

// The dash counts are fixed; they do not follow the header words.
constexpr std::array<console::TabColumn, 8> kColumns = {{
    {"JobId", "-----"},
    {"QvsUrl", "------"},
    {"ToQvs", "-----"},
    {"Name", "----"},
    {"SubPath", "-------"},
    {"Status", "------"},
    {"CreatedAt", "---------"},
    {"StoppedAt", "---------"},
}};

// The callback fills row i, and its cells must stay in the order of kColumns, since only position
// ties a value to its header: JuiceFsName lands under "Name" and JuiceFsPath under "SubPath".
void PrintSyncJobsTable(
    datas::ListedItems<datas::JuiceFsSyncJobRspData>& jobs) {
  console::PrintTabTable(
      kColumns, jobs.size(), [&](size_t i, const auto& cells) {
        const datas::JuiceFsSyncJobRspData& job = jobs[i];
        cells(job.JobId, job.QvsUrl, job.ToQvs, job.JuiceFsName,
              job.JuiceFsPath, job.Status, job.CreatedAt, job.StoppedAt);
      });
}

}  // namespace

// Replaces the whole parsed state, so nothing from an earlier command line carries over into the
// next ParseArgs.
void CirrunJuiceFsSyncJobClient::InitSubmit() {
  SyncJobSubmit_ = sync::SyncJobSubmit();
}

// Fills SyncJobSubmit_, which Valid, GetAction, SubmitAndPoll and ListJobRuns then read, so it has
// to run before them.
Error CirrunJuiceFsSyncJobClient::ParseArgs(
    const std::vector<std::string>& args) {
  return ParseSyncJobArgs(SyncJobSubmit_, args);
}

Error CirrunJuiceFsSyncJobClient::Valid() {
  return ValidSyncJobSubmit(SyncJobSubmit_);
}

std::string CirrunJuiceFsSyncJobClient::GetAction() {
  return SyncJobSubmit_.Action;
}

std::string CirrunJuiceFsSyncJobClient::GetHelp() {
  return std::string(kSyncUsage);
}

// Makes the create call and reports only whether it succeeded; the reply is not kept, and no
// waiting for the job follows here.
Error CirrunJuiceFsSyncJobClient::SubmitAndPoll() {
  // A copy: the parsed command line stays as it was given.
  datas::CreateJuiceFsSyncJobRequest request =
      SyncJobSubmit_.CreateJuiceFsSyncJobRequest;
  // Workspace and keys come from the connection and overwrite whatever the copied request held in
  // those fields.
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.AccessKeyId = Connection->AccessKeyId;
  request.AccessKeySecret = Connection->AccessKeySecret;
  auto reply = CallShowingBody<datas::HttpResponse>(*Client, "CreateJuiceFsJob",
                                                    request);
  return reply.ok() ? Error() : reply.error();
}

Error CirrunJuiceFsSyncJobClient::ListJobRuns() {
  mlog::Infof(kListStartLog);
  datas::ListJuiceFsSyncJobRequest request;
  // Unlike the create request, this one is given only the workspace and the count, no access keys.
  request.Base.WorkspaceId = Connection->WorkspaceId;
  request.MaxResults = SyncJobSubmit_.MaxResults;
  // The member pointer tells CallList which field of the reply holds the jobs, and the callback
  // prints them. If 20 were asked for and 3 came back, the heading would read "Recent [20]" above
  // three rows.
  return Client->CallList(
      "ListJuiceFsSyncJob", request, &datas::ListJuiceFsSyncJobRspData::Jobs,
      [this](const datas::ListJuiceFsSyncJobRsp&, auto& jobs) {
        // The heading names the count asked for, not the count received.
        console::Printf(kListHeading, SyncJobSubmit_.MaxResults, "");
        PrintSyncJobsTable(jobs);
      });
}

}  // namespace cirrun::engines::sync
