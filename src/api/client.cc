// The signed API client: building it from the settings, and sending JSON
// and query requests.
#include "api/client.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "api/query_string.h"
#include "api/request_id.h"
#include "api/sigv4.h"
#include "common/headers.h"
#include "common/render.h"
#include "http/real_http_transport.h"
#include "http/url.h"
#include "mlog/log.h"

namespace cirrun::api {

namespace {

// The header map goes out as written: one value per name, names unchanged.
http::HttpRequest NewRequest(std::string_view method, std::string url,
                             const HeaderMap& header, std::string body) {
  http::HttpRequest request{
      std::string(method), std::move(url), {}, std::move(body)};
  request.headers.assign(header.begin(), header.end());
  return request;
}

}  // namespace

Client::Client() : transport_(std::make_shared<http::RealHttpTransport>()) {}

void Client::SetTransport(std::shared_ptr<http::HttpTransport> transport) {
  transport_ = std::move(transport);
}

Result<std::string> Client::CallApi(std::string_view method,
                                    std::string json_body,
                                    const HeaderMap& header,
                                    const std::atomic<bool>* cancel) {
  return Send(NewRequest(method, Endpoint, header, std::move(json_body)),
              cancel);
}

Result<std::string> Client::QueryApi(
    std::string_view action,
    const std::vector<std::pair<std::string, std::string>>& params,
    const std::atomic<bool>* cancel) {
  Header["Action"] = std::string(action);
  std::map<std::string, std::string> query = {
      {"Action", std::string(action)},
      {"Version", datas::kApiVersion},
      {"Region", RegionId},
  };
  for (const auto& [name, value] : params) {
    query.insert_or_assign(name, value);
  }
  std::string url = fmt::format("{}?{}", Endpoint, EncodeQuery(query));
  mlog::Debugf("requestURL: {}", url);
  http::HttpRequest request = NewRequest("GET", std::move(url), Header, "");
  SetHeader(request.headers, "Accept", "application/json");
  return Send(std::move(request), cancel);
}

Result<std::string> Client::Send(http::HttpRequest request,
                                 const std::atomic<bool>* cancel) {
  auto url = http::SplitUrl(request.url);
  if (!url.ok()) {
    return url.error();
  }
  // The host is the endpoint without its scheme (and without any path, which
  // the Host header cannot carry).
  SetHeader(request.headers, "Host", url.value().authority);
  // Host leads, where HTTP clients put it.
  std::rotate(request.headers.begin(), request.headers.end() - 1,
              request.headers.end());
  if (Error error = SignV4(request, {AccessKeyId, AccessKeySecret},
                           {RegionId, std::string(kSigningService),
                            std::chrono::system_clock::now()});
      !error.ok()) {
    return Error("VpcClient sign aws v4 failed: " + error.message());
  }
  // The HTTP status is not judged here: error replies carry a JSON body that
  // the caller decodes and judges by its Code.
  auto reply = transport_->Send(request, cancel);
  if (!reply.ok()) {
    return reply.error();
  }
  return std::move(reply).value().body;
}

Result<std::shared_ptr<Client>> NewClient(const CirrunConnection& connection) {
  auto request_id = NewRequestId();
  if (!request_id.ok()) {
    return request_id.error();
  }
  auto client = std::make_shared<Client>();
  client->AccessKeyId = connection.AccessKeyId;
  client->AccessKeySecret = connection.AccessKeySecret;
  client->RegionId = connection.Region;
  client->Endpoint = connection.Endpoint;
  client->Header = {
      {"Content-Type", "application/json"},
      {"X-Zvk-Product", "Cirrun-spark"},
      {"X-Zvk-Source", "vxo"},
      {"Version", datas::kApiVersion},
      {"X-Zvk-Region", connection.Region},
      {"X-Zvk-Request-Id", request_id.value()},
  };
  mlog::Infof("client: {}", RenderRef(*client));
  return client;
}

}  // namespace cirrun::api
