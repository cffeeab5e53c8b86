// The Spark job-run calls of the API client: four judged JSON calls and two
// unjudged query calls.
#include <string>

#include "api/client.h"
#include "mlog/log.h"

namespace cirrun::api {

namespace {

// Sends `request` under `action`, then decodes the reply and judges it by
// its Code alone; the HTTP status plays no part.
template <class Reply, Record Request>
Result<Reply> CallJudged(Client& client, std::string_view action,
                         const Request& request) {
  Reply reply;
  client.Header["Action"] = std::string(action);
  auto body =
      client.CallApi("POST", client.Body(action, request), client.Header);
  if (!body.ok()) {
    mlog::Errorf("call api error: {}", body.error());
    return body.error();
  }
  if (Error error = datas::Convert(body.value(), reply); !error.ok()) {
    return error;
  }
  if (Error error = datas::JudgeReply(reply); !error.ok()) {
    return error;
  }
  return reply;
}

}  // namespace

Result<datas::GetJobRunResponse> Client::StartJobRun(
    const datas::StartJobRunRequest& request) {
  return CallJudged<datas::GetJobRunResponse>(*this, "StartJobRun", request);
}

Result<datas::GetJobRunResponse> Client::GetJobRun(
    const datas::GetJobRunRequest& request) {
  return CallJudged<datas::GetJobRunResponse>(*this, "GetJobRun", request);
}

Result<datas::ListJobRunsResponse> Client::ListJobRuns(
    const datas::ListJobRunsRequest& request) {
  return CallJudged<datas::ListJobRunsResponse>(*this, "ListJobRuns", request);
}

Result<datas::HttpResponse> Client::CancelJobRun(
    const datas::CancelJobRunRequest& request) {
  return CallJudged<datas::HttpResponse>(*this, "CancelJobRun", request);
}

// The two query calls return the page or version text as it came; their
// callers interpret it.
Result<std::string> Client::Logs(const datas::SparkLogRequest& request,
                                 const std::atomic<bool>* cancel) {
  return QueryApi("GetSparkLog",
                  {{"pod", request.PodName},
                   {"from", std::to_string(request.From)},
                   {"page", std::to_string(request.Page)},
                   {"size", std::to_string(request.Size)}},
                  cancel);
}

Result<std::string> Client::GetClientVersion(std::string_view version) {
  return QueryApi("GetClientVersion", {{"version", std::string(version)}});
}

}  // namespace cirrun::api
