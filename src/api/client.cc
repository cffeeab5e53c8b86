// The signed API client: building it from the settings, and sending JSON
// and query requests.
#include "api/client.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "api/max_attempts.h"
#include "api/query_string.h"
#include "api/request_id.h"
#include "api/retry_rule.h"
#include "api/sigv4.h"
#include "common/headers.h"
#include "common/render.h"
#include "http/real_http_transport.h"
#include "http/transport_request.h"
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

// The Action a request names in its headers, empty when none.
std::string_view ActionOf(const HeaderMap& header) {
  const auto action = header.find("Action");
  return action == header.end() ? std::string_view() : action->second;
}

bool Raised(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

}  // namespace

Client::Client()
    : transport_(std::make_shared<http::RealHttpTransport>()),
      pauser_(std::make_shared<RealRetryPauser>()),
      random_(std::make_shared<RealRetryRandom>()) {}

void Client::SetTransport(std::shared_ptr<http::HttpTransport> transport) {
  transport_ = std::move(transport);
}

void Client::SetRetrySeams(std::shared_ptr<RetryPauser> pauser,
                           std::shared_ptr<RetryRandom> random) {
  pauser_ = std::move(pauser);
  random_ = std::move(random);
}

Result<std::string> Client::CallApi(std::string_view method,
                                    std::string json_body,
                                    const HeaderMap& header,
                                    const std::atomic<bool>* cancel) {
  return Send(NewRequest(method, Endpoint, header, std::move(json_body)),
              KindOfAction(ActionOf(header)), cancel);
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
  return Send(std::move(request), RequestKind::kRead, cancel);
}

Result<std::string> Client::Send(http::HttpRequest request, RequestKind kind,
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
  request.may_resend_on_stale = kind == RequestKind::kRead;
  for (int attempt = 1;; ++attempt) {
    // Signed anew each time: the signature holds its date, which the
    // service checks against its clock. The new one replaces the old.
    if (Error error = SignV4(request, {AccessKeyId, AccessKeySecret},
                             {RegionId, std::string(kSigningService),
                              std::chrono::system_clock::now()});
        !error.ok()) {
      return Error("VpcClient sign aws v4 failed: " + error.message());
    }
    // Signed like the real one, then kept: its failure ends the action at
    // the request it sends first.
    if (hold_) {
      if (!held_) {
        held_ = request;
        held_->headers = http::WireHeaders(request, url.value().authority);
      }
      return Error(std::string(kRequestHeld));
    }
    // The HTTP status is not judged here: error replies carry a JSON body
    // that the caller decodes and judges by its Code. It only decides
    // whether the request is worth sending again.
    auto reply = transport_->Send(request, cancel);
    const std::optional<RetryCause> cause =
        attempt < max_attempts_ && !Raised(cancel) ? RetryCauseOf(kind, reply)
                                                   : std::nullopt;
    if (!cause) {
      if (!reply.ok()) {
        return reply.error();
      }
      return std::move(reply).value().body;
    }
    const std::chrono::milliseconds pause =
        RetryPause(attempt + 1, cause->least_pause, *random_);
    mlog::Infof("retry {} of {} in {}: {}", attempt + 1, max_attempts_, pause,
                cause->reason);
    // An interrupt in the pause ends the call as one in the request would.
    if (pauser_->Pause(pause, cancel) == PauseEnd::kCancelled) {
      return http::RequestError(request, http::kCancelled);
    }
  }
}

Result<std::shared_ptr<Client>> NewClient(const CirrunConnection& connection) {
  auto request_id = NewRequestId();
  if (!request_id.ok()) {
    return request_id.error();
  }
  auto max_attempts = ParseMaxAttempts(connection.MaxAttempts);
  if (!max_attempts.ok()) {
    return max_attempts.error();
  }
  auto client = std::make_shared<Client>();
  client->SetMaxAttempts(max_attempts.value());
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
