// The request gate of the emulated service: path, signature, action, script
// and routing to the action handlers.
#include "emulator/emulator.h"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "common/headers.h"
#include "emulator/query_params.h"
#include "emulator/signature_check.h"
#include "mlog/log.h"

namespace cirrun::emulator {
namespace {

constexpr std::string_view kPost = "POST";
constexpr std::string_view kGet = "GET";

// The delay is only carried in the reply. Nothing here sleeps, so the lock held by Handle is not
// kept for that time.
Reply ScriptedReplyOf(const ScriptedReply& scripted) {
  return {.status = static_cast<int>(scripted.Status),
          .body = scripted.Body,
          .delay = std::chrono::milliseconds(scripted.DelayMs)};
}

}  // namespace

Emulator::Emulator(EmulatorConfig config, const Clock& clock,
                   std::optional<Script> script)
    : config_(std::move(config)),
      clock_(clock),
      created_(clock.Now()),
      script_(std::move(script)) {
  // Reads config_, because the parameter `config` has been moved from by now.
  if (config_.run_jobs) {
    local_jobs_ = std::make_unique<LocalJobs>(
        *config_.run_jobs, config_.access_key.secret, clock_);
  }
}

const std::map<std::string, Emulator::Route, std::less<>>& Emulator::Routes() {
  // Built on the first call and deliberately never freed, so no destructor runs at exit while a
  // request could still be using the table.
  static const auto& routes = *new std::map<std::string, Route, std::less<>>{
      {"StartJobRun", {kPost, &Emulator::StartJobRun}},
      {"GetJobRun", {kPost, &Emulator::GetJobRun}},
      {"ListJobRuns", {kPost, &Emulator::ListJobRuns}},
      {"CancelJobRun", {kPost, &Emulator::CancelJobRun}},
      {"DetailWorkspace", {kPost, &Emulator::DetailWorkspace}},
      {"StartRayJobRun", {kPost, &Emulator::StartRayJobRun}},
      {"GetRayJobRun", {kPost, &Emulator::GetRayJobRun}},
      {"ListRayJobRuns", {kPost, &Emulator::ListRayJobRuns}},
      {"CancelRayJobRun", {kPost, &Emulator::CancelRayJobRun}},
      {"CreateJuiceFs", {kPost, &Emulator::CreateJuiceFs}},
      {"DeleteJuiceFs", {kPost, &Emulator::DeleteJuiceFs}},
      {"ListJuiceFs", {kPost, &Emulator::ListJuiceFs}},
      {"CreateJuiceFsJob", {kPost, &Emulator::CreateJuiceFsJob}},
      {"ListJuiceFsSyncJob", {kPost, &Emulator::ListJuiceFsSyncJob}},
      {"GetSparkLog", {kGet, &Emulator::GetSparkLog}},
      {"GetClientVersion", {kGet, &Emulator::GetClientVersion}},
  };
  return routes;
}

Reply Emulator::Handle(const api::ReceivedRequest& request) {
  // Held until the reply is complete, so requests are answered one at a time and the action
  // handlers run with mutex_ already taken.
  std::lock_guard lock(mutex_);
  ++requests_;
  // Replies carry the client's request id when it sent one, so the two
  // sides' logs can be matched.
  Exchange exchange{
      .request = request,
      .request_id = FindHeader(request.headers, "X-Zvk-Request-Id")
                        .value_or("emulator-" + std::to_string(requests_)),
      .now = clock_.Now()};
  // Filled by Answer as soon as the action is known. It stays empty for a request refused earlier,
  // which is then logged as "-".
  std::string action;
  Reply reply = Answer(exchange, action);
  mlog::Infof("{} {} action={} -> {}", request.method, request.path,
              action.empty() ? "-" : action, reply.status);
  return reply;
}

Reply Emulator::Answer(const Exchange& exchange, std::string& action) {
  const api::ReceivedRequest& request = exchange.request;
  if (request.path != "/") {
    return FailureReply(404, "no such path: " + request.path,
                        exchange.request_id);
  }
  if (Error error = CheckSignature(request, config_.access_key, config_.region,
                                   clock_.WallNow());
      !error.ok()) {
    return FailureReply(403, "signature check failed: " + error.message(),
                        exchange.request_id);
  }
  Result<std::string> named = ActionOf(exchange);
  if (!named.ok()) {
    return FailureReply(400, named.error().message(), exchange.request_id);
  }
  action = named.value();
  if (script_) {
    if (std::optional<ScriptedReply> scripted = script_->Next(action)) {
      return ScriptedReplyOf(*scripted);
    }
  }
  const auto route = Routes().find(action);
  if (route == Routes().end()) {
    return FailureReply(400, "unknown Action: " + action, exchange.request_id);
  }
  if (request.method != route->second.method) {
    return FailureReply(
        400, fmt::format("action {} expects {}", action, route->second.method),
        exchange.request_id);
  }
  return (this->*route->second.handler)(exchange);
}

// The client names the action twice: in the Action header and in the body
// (POST) or the query (GET). Either alone is enough; two that differ are
// refused.
Result<std::string> Emulator::ActionOf(const Exchange& exchange) const {
  const api::ReceivedRequest& request = exchange.request;
  std::optional<std::string> from_header =
      FindHeader(request.headers, "Action");
  std::optional<std::string> from_request;
  // A POST body must decode even when the header already names the action. Every other method is
  // read from the query; whether the method suits the action is checked later, in Answer.
  if (request.method == kPost) {
    datas::BaseBodyParams envelope;
    if (Error error = datas::DecodeJson(request.body, envelope); !error.ok()) {
      return Error("malformed request body: " + error.message());
    }
    // An empty Action counts as not given, so it does not conflict with the header.
    if (!envelope.Action.empty()) {
      from_request = envelope.Action;
    }
  } else {
    const auto params = ParseQuery(request.query);
    if (auto found = params.find("Action"); found != params.end()) {
      from_request = found->second;
    }
  }
  if (from_header && from_request && *from_header != *from_request) {
    return Error(fmt::format("Action header {} does not match Action {}",
                             *from_header, *from_request));
  }
  // The header and the request agree here if both are present, so the order of preference does not
  // matter. The empty text stands for neither being given and is refused below.
  std::string action = from_header.value_or(from_request.value_or(""));
  if (action.empty()) {
    return Error("missing Action");
  }
  return action;
}

// Returns the refusal to send, or nothing when the request may go on. The workspace comes as its
// own argument rather than from the envelope.
std::optional<Reply> Emulator::CheckBody(
    const Exchange& exchange, const datas::BaseBodyParams& envelope,
    const std::string& workspace_id) const {
  // Unlike Region below, Version is required: an empty one is refused too.
  if (envelope.Version != datas::kApiVersion) {
    return FailureReply(400,
                        fmt::format("unsupported Version \"{}\", expected {}",
                                    envelope.Version, datas::kApiVersion),
                        exchange.request_id);
  }
  // Region may be left out, but one that is given must equal the configured region.
  if (!envelope.Region.empty() && envelope.Region != config_.region) {
    return FailureReply(
        400,
        fmt::format("Region {} is not {}", envelope.Region, config_.region),
        exchange.request_id);
  }
  // Answered with 403 rather than 400, as the request is well formed but names a workspace other
  // than the configured one.
  if (workspace_id != config_.workspace_id) {
    return FailureReply(403,
                        fmt::format("workspace \"{}\" is not known to this "
                                    "service",
                                    workspace_id),
                        exchange.request_id);
  }
  return std::nullopt;
}

}  // namespace cirrun::emulator
