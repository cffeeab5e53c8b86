// The wire records in JSON: whole request bodies as the service receives
// them, and the Data of a reply left out when empty.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/datas/base.h"
#include "api/datas/job_run.h"
#include "api/datas/json.h"
#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "api/datas/spark_submit.h"

namespace cirrun::datas {
namespace {

// Code, Message and RequestId are written even when empty, but Data appears only once something in
// it is set, and then with that one field alone.
TEST(ToJsonTest, LeavesOutEmptyDataOfAReply) {
  HttpResponse reply;
  reply.Code = 404;
  EXPECT_EQ(ToJson(reply), R"({"Code":404,"Message":"","RequestId":""})");
  reply.Data.JobRunId = "jr-1";
  EXPECT_EQ(
      ToJson(reply),
      R"({"Code":404,"Message":"","RequestId":"","Data":{"JobRunId":"jr-1"}})");
}

// The request is taken by value and moved into the body, so the caller's record stays usable. R is
// deduced from the argument, and the version always comes from kApiVersion, which the expected
// texts below spell out.
template <Record R>
RequestBody<R> Body(const char* action, const char* region, R request) {
  RequestBody<R> body;
  body.Envelope = {action, kApiVersion, region};
  body.Request = std::move(request);
  return body;
}

TEST(ToJsonTest, WritesWholeRequestBodies) {
  DeleteJuiceFsRequest remove;
  remove.Base.WorkspaceId = "ws-1";
  remove.JuiceFsId = "jfs-1";

  CreateJuiceFsSyncJobRequest sync_minimal;
  sync_minimal.Base.WorkspaceId = "ws-1";
  sync_minimal.AccessKeyId = "ak";
  sync_minimal.AccessKeySecret = "sk";
  sync_minimal.JuiceFsName = "vol";
  sync_minimal.JuiceFsToken = "tok";
  sync_minimal.QvsUrl = "bucket/path/";

  // The copy is taken after the shared fields are set, so the two bodies differ only in the five
  // fields assigned below. WorkerCpu and WorkerMem stay 0 and are written in both.
  CreateJuiceFsSyncJobRequest sync_full = sync_minimal;
  sync_full.JuiceFsPath = "/data";
  sync_full.QvsAccessKeyId = "qak";
  sync_full.QvsAccessKeySecret = "qsk";
  sync_full.ToQvs = true;
  sync_full.WorkerNum = 4;

  // Neither list request sets its result count. The two record types treat that same 0
  // differently: the job-run list drops the key, while the sync-job list writes "MaxResults":0.
  ListJobRunsRequest list_runs;
  list_runs.Base.WorkspaceId = "ws-1";
  ListJuiceFsSyncJobRequest list_sync;
  list_sync.Base.WorkspaceId = "ws-1";

  StartJobRunRequest start;
  start.Base.WorkspaceId = "ws-1";
  start.AccessKeyId = "ak";
  start.AccessKeySecret = "sk";
  start.ReleaseVersion = "esr-4";
  start.SparkSubmitData.Name = "pi";
  start.SparkSubmitData.SparkDriverCores = 1;
  start.SparkSubmitData.Class = "org.example.Pi";
  start.SparkSubmitData.AppResource = "qvs://b/pi.jar";
  start.SparkSubmitData.ExtraArgs = {{"100"}};
  // This makes the map present but empty, so it is written as {}. Conf is never touched and has no
  // value, so it is written as null.
  start.SparkSubmitData.Params.emplace();

  struct Case {
    const char* name;
    // The JSON is made while the table is built. Each row has its own request type, and plain
    // strings let them all stand in one list.
    std::string got;
    std::string want;
  };
  // The envelope's keys come first, then the WorkspaceId of the base, then the request's own
  // fields, all at one level. An empty region leaves its key out, as the last row shows.
  const std::vector<Case> cases = {
      {"delete volume", ToJson(Body("DeleteJuiceFs", "cn-north-1", remove)),
       R"({"Action":"DeleteJuiceFs","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","JuiceFsId":"jfs-1"})"},
      {"sync job without optional keys",
       ToJson(Body("CreateJuiceFsJob", "cn-north-1", sync_minimal)),
       R"({"Action":"CreateJuiceFsJob","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","AccessKeyId":"ak",)"
       R"("AccessKeySecret":"sk","JuiceFsName":"vol","JuiceFsToken":"tok",)"
       R"("QvsUrl":"bucket/path/","ToQvs":false,"WorkerNum":0,)"
       R"("WorkerCpu":0,"WorkerMem":0})"},
      {"sync job with every key",
       ToJson(Body("CreateJuiceFsJob", "cn-north-1", sync_full)),
       R"({"Action":"CreateJuiceFsJob","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","AccessKeyId":"ak",)"
       R"("AccessKeySecret":"sk","JuiceFsName":"vol","JuiceFsToken":"tok",)"
       R"("JuiceFsPath":"/data","QvsUrl":"bucket/path/",)"
       R"("QvsAccessKeyId":"qak","QvsAccessKeySecret":"qsk","ToQvs":true,)"
       R"("WorkerNum":4,"WorkerCpu":0,"WorkerMem":0})"},
      {"job-run list leaves out a count of 0",
       ToJson(Body("ListJobRuns", "r", list_runs)),
       R"({"Action":"ListJobRuns","Version":"2024-08-14","Region":"r",)"
       R"("WorkspaceId":"ws-1"})"},
      {"sync-job list writes a count of 0",
       ToJson(Body("ListJuiceFsSyncJob", "r", list_sync)),
       R"({"Action":"ListJuiceFsSyncJob","Version":"2024-08-14","Region":"r",)"
       R"("WorkspaceId":"ws-1","MaxResults":0})"},
      {"spark submit without region, conf never filled, params empty",
       ToJson(Body("StartJobRun", "", start)),
       R"({"Action":"StartJobRun","Version":"2024-08-14","WorkspaceId":"ws-1",)"
       R"("AccessKeyId":"ak","AccessKeySecret":"sk","ReleaseVersion":"esr-4",)"
       R"("SparkSubmitData":{"Name":"pi","SparkDriverCores":1,)"
       R"("SparkDriverMemory":"","SparkExecutorCores":0,)"
       R"("SparkExecutorMemory":"","SparkNumExecutors":0,)"
       R"("Class":"org.example.Pi","AppResource":"qvs://b/pi.jar",)"
       R"("ExtraArgs":["100"],"Conf":null,"Jars":null,"Files":null,)"
       R"("PyFiles":null,"Archives":null,"Packages":null,"CacheFile":null,)"
       R"("Image":"","ProxyUser":"","Params":{},"HighPriority":false}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts are compared character by character, so a change in the order of fields, in
    // spacing or in which empty values are written fails here.
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace cirrun::datas
