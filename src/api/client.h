// The signed API client: settings-derived credentials and headers, JSON and
// query requests signed with AWS Signature Version 4, the judged call.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "api/connection.h"
#include "api/datas/json.h"
#include "api/request_kind.h"
#include "api/retry_seams.h"
#include "common/credentials.h"
#include "common/error.h"
#include "common/record.h"
#include "http/http_transport.h"
#include "mlog/log.h"

namespace cirrun::api {

using HeaderMap = std::map<std::string, std::string>;

/// What every call fails with once the client holds its requests.
inline constexpr std::string_view kRequestHeld = "request not sent (dry run)";

/// What a call lets its caller see of a reply before the judgement; either
/// may be empty.
template <class Reply>
struct ReplyWatch {
  /// The reply body as received.
  std::function<void(std::string_view body)> body;
  /// The decoded reply.
  std::function<void(const Reply& reply)> decoded;
};

/// One per run, shared by the front end and the engine.
class Client {
 public:
  /// An empty client that sends with RealHttpTransport.
  Client();

  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string RegionId;
  std::string Endpoint;
  HeaderMap Header;

  static constexpr auto Fields() {
    return std::make_tuple(
        Field("AccessKeyId", &Client::AccessKeyId),
        Field("AccessKeySecret", &Client::AccessKeySecret, FieldKind::kSecret),
        Field("RegionId", &Client::RegionId),
        Field("Endpoint", &Client::Endpoint), Field("Header", &Client::Header));
  }

  /// Sends a signed JSON request (method, body, headers as given) to
  /// Endpoint and returns the reply body whatever the HTTP status. Fails
  /// with "VpcClient sign aws v4 failed: ..." (nothing sent) when the access
  /// key id or secret is empty, or with the transport's error. The request
  /// is abandoned when `cancel` becomes true. With more than one attempt
  /// allowed, a failed attempt may be sent again as the header's Action
  /// permits (see KindOfAction and RetryCauseOf), each retry logged at info
  /// as "retry <attempt> of <most> in <pause>: <reason>"; the last attempt's
  /// outcome is the one returned. Logs nothing else.
  Result<std::string> CallApi(std::string_view method, std::string json_body,
                              const HeaderMap& header,
                              const std::atomic<bool>* cancel = nullptr);
  template <Record R>
  Result<std::string> CallApi(std::string_view method, const R& body,
                              const HeaderMap& header,
                              const std::atomic<bool>* cancel = nullptr) {
    return CallApi(method, datas::ToJson(body), header, cancel);
  }

  /// Sets the Action header, then sends a signed GET of Endpoint?query with
  /// Action, Version, Region and `params` (names sorted, values escaped),
  /// asking for JSON; logs "requestURL: ..." at debug level and returns the
  /// reply body whatever the HTTP status. Errors and retries as for CallApi,
  /// the request a read whatever its action.
  Result<std::string> QueryApi(
      std::string_view action,
      const std::vector<std::pair<std::string, std::string>>& params,
      const std::atomic<bool>* cancel = nullptr);

  /// The envelope for `action` merged with `request`.
  template <Record R>
  datas::RequestBody<R> Body(std::string_view action, const R& request) const {
    return {{std::string(action), datas::kApiVersion, RegionId}, request};
  }

  /// Sends `request` under `action` as a signed JSON POST: sets the Action
  /// header (it stays set afterwards), merges the envelope and returns the
  /// reply body whatever the HTTP status. A transport or signing failure is
  /// logged at error level as "call api error: <error>" and returned.
  template <Record R>
  Result<std::string> CallRaw(std::string_view action, const R& request,
                              const std::atomic<bool>* cancel = nullptr) {
    Header["Action"] = std::string(action);
    auto body = CallApi("POST", Body(action, request), Header, cancel);
    if (!body.ok()) {
      mlog::Errorf("call api error: {}", body.error());
    }
    return body;
  }

  /// CallRaw, then the reply decoded into `Reply` with Convert and judged by
  /// its Code alone (the HTTP status plays no part); each failure is logged
  /// where it is found and returned. `watch` sees the reply on its way: the
  /// body as received before it is decoded, the decoded reply before it is
  /// judged, so what it shows stands even when the reply is refused.
  /// The request is abandoned when `cancel` becomes true.
  template <class Reply, Record R>
  Result<Reply> Call(std::string_view action, const R& request,
                     const ReplyWatch<Reply>& watch = {},
                     const std::atomic<bool>* cancel = nullptr) {
    auto body = CallRaw(action, request, cancel);
    if (!body.ok()) {
      return body.error();
    }
    if (watch.body) {
      watch.body(body.value());
    }
    Reply reply;
    if (Error error = datas::Convert(body.value(), reply); !error.ok()) {
      return error;
    }
    if (watch.decoded) {
      if (reply.Code != 0) {
        // The watch shows a refusal before it is judged.
        RememberCredentialsInText(body.value());
      }
      watch.decoded(reply);
    }
    if (Error error = datas::JudgeReply(reply, body.value()); !error.ok()) {
      return error;
    }
    return reply;
  }

  /// Call for a reply with one long list, `list` of its Data: the list is
  /// left in the reply's text and read one item at a time (see
  /// datas::ConvertAndJudgeList); `use(reply, items)` is called on success.
  /// Failures are logged and returned as by Call.
  template <Record D, class Item, Record R, class Use>
  Error CallList(std::string_view action, const R& request,
                 Slice<Item> D::*list, const Use& use) {
    auto body = CallRaw(action, request);
    if (!body.ok()) {
      return body.error();
    }
    return datas::ConvertAndJudgeList(body.value(), list, use);
  }

  /// Replaces the RealHttpTransport it starts with (tests).
  void SetTransport(std::shared_ptr<http::HttpTransport> transport);

  /// How often one request may be sent (1, as it starts: never again).
  void SetMaxAttempts(int max_attempts) { max_attempts_ = max_attempts; }
  /// Replaces the real sleeper and random source of the pauses between
  /// attempts (tests).
  void SetRetrySeams(std::shared_ptr<RetryPauser> pauser,
                     std::shared_ptr<RetryRandom> random);

  /// From now on a request is signed and kept instead of sent: no
  /// connection is made, and every call fails with kRequestHeld.
  void HoldRequests() { hold_ = true; }
  /// The first request kept since HoldRequests, as it would have gone out:
  /// signed, its headers as http::WireHeaders lists them; none before.
  const std::optional<http::HttpRequest>& HeldRequest() const { return held_; }

 private:
  // Adds Host, then signs and sends each attempt; the last reply's body
  // whatever the status.
  Result<std::string> Send(http::HttpRequest request, RequestKind kind,
                           const std::atomic<bool>* cancel);

  std::shared_ptr<http::HttpTransport> transport_;
  int max_attempts_ = 1;
  std::shared_ptr<RetryPauser> pauser_;
  std::shared_ptr<RetryRandom> random_;
  bool hold_ = false;
  std::optional<http::HttpRequest> held_;
};

/// Builds the client from the settings: copies the credentials, region,
/// endpoint and attempts allowed, sets the fixed headers with a fresh v4
/// request id, and logs "client: &{...}" with the secret masked. Fails with
/// ParseMaxAttempts's error.
Result<std::shared_ptr<Client>> NewClient(const CirrunConnection& connection);

}  // namespace cirrun::api
