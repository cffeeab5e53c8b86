// The request gate of the emulated service: path, signature, action, script
// and routing to the service's actions.
#include "emulator/server/emulator.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "api/datas/base.h"
#include "api/datas/json.h"
#include "common/headers.h"
#include "emulator/model/replaced_file.h"
#include "emulator/server/signature_check.h"
#include "emulator/service/job_run_engines.h"
#include "emulator/service/query_params.h"
#include "mlog/log.h"

namespace cirrun::emulator {
namespace {

constexpr std::string_view kPost = "POST";
constexpr std::string_view kGet = "GET";
// What a pipeline waits on before it starts its clients: it answers
// without a signature, since the pipeline holds no key of its own.
constexpr std::string_view kHealthPath = "/_emulator/health";

struct HealthStatus {
  std::string Status = "ok";

  static constexpr auto Fields() {
    return std::make_tuple(Field("Status", &HealthStatus::Status));
  }
};

struct Route {
  std::string_view method;
  Reply (Service::*action)(const Exchange&);
};

const std::map<std::string, Route, std::less<>>& Routes() {
  static const auto& routes = *new std::map<std::string, Route, std::less<>>{
      {"StartJobRun", {kPost, &Service::StartRun<SparkJobRuns>}},
      {"GetJobRun", {kPost, &Service::GetRun<SparkJobRuns>}},
      {"ListJobRuns", {kPost, &Service::ListRuns<SparkJobRuns>}},
      {"CancelJobRun", {kPost, &Service::CancelRuns<SparkJobRuns>}},
      {"DetailWorkspace", {kPost, &Service::DetailWorkspace}},
      {"StartRayJobRun", {kPost, &Service::StartRun<RayJobRuns>}},
      {"GetRayJobRun", {kPost, &Service::GetRun<RayJobRuns>}},
      {"ListRayJobRuns", {kPost, &Service::ListRuns<RayJobRuns>}},
      {"CancelRayJobRun", {kPost, &Service::CancelRuns<RayJobRuns>}},
      {"CreateJuiceFs", {kPost, &Service::CreateJuiceFs}},
      {"DeleteJuiceFs", {kPost, &Service::DeleteJuiceFs}},
      {"ListJuiceFs", {kPost, &Service::ListJuiceFs}},
      {"CreateJuiceFsJob", {kPost, &Service::CreateJuiceFsJob}},
      {"ListJuiceFsSyncJob", {kPost, &Service::ListJuiceFsSyncJob}},
      {"GetSparkLog", {kGet, &Service::GetSparkLog}},
      {"GetClientVersion", {kGet, &Service::GetClientVersion}},
  };
  return routes;
}

Reply ScriptedReplyOf(const ScriptedReply& scripted) {
  return {.status = static_cast<int>(scripted.Status),
          .body = scripted.Body,
          .delay = std::chrono::milliseconds(scripted.DelayMs)};
}

// The client names the action twice: in the Action header and in the body
// (POST) or the query (GET). Either alone is enough; two that differ are
// refused.
Result<std::string> ActionOf(const api::ReceivedRequest& request) {
  std::optional<std::string> from_header =
      FindHeader(request.headers, "Action");
  std::optional<std::string> from_request;
  if (request.method == kPost) {
    datas::BaseBodyParams envelope;
    if (Error error = datas::DecodeJson(request.body, envelope); !error.ok()) {
      return Error("malformed request body: " + error.message());
    }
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
  std::string action = from_header.value_or(from_request.value_or(""));
  if (action.empty()) {
    return Error("missing Action");
  }
  return action;
}

}  // namespace

bool IsServiceAction(std::string_view name) { return Routes().contains(name); }

Emulator::Emulator(EmulatorConfig config, const Clock& clock,
                   std::optional<Script> script, FaultQueue faults,
                   std::optional<StateKeeping> keeping)
    : access_key_(config.access_key),
      region_(config.region),
      clock_(clock),
      script_(std::move(script)),
      faults_(std::move(faults)),
      keeping_(std::move(keeping)),
      service_(WithSaveOnRunEnd(std::move(config)), clock,
               keeping_ ? std::move(keeping_->restored) : std::nullopt) {}

// Stopping the service ends its local runs; what the runs looked like
// before, running, is what a restart must find to mark them.
Emulator::~Emulator() {
  std::lock_guard lock(mutex_);
  // An emulator that never wrote the file never had it: one that failed to
  // start must not write over the state of the one that did.
  if (!saved_text_.empty()) {
    KeepState();
  }
  keeping_.reset();
}

EmulatorConfig Emulator::WithSaveOnRunEnd(EmulatorConfig config) {
  if (keeping_ && config.run_jobs) {
    config.run_jobs->runner.changed = [this] {
      std::lock_guard lock(mutex_);
      KeepState();
    };
  }
  return config;
}

Error Emulator::SaveState() {
  std::lock_guard lock(mutex_);
  return SaveIfChanged();
}

Error Emulator::SaveIfChanged() {
  if (!keeping_) {
    return Error();
  }
  std::string text = StateFileText(
      {.clock = keeping_->clock, .workspace = service_.State(clock_.Now())});
  if (text == saved_text_) {
    return Error();
  }
  if (Error error = ReplaceFile(keeping_->path, text); !error.ok()) {
    return error;
  }
  saved_text_ = std::move(text);
  return Error();
}

// A pipeline runs the emulator without a log, so a lost change is told on
// standard error too; serving goes on, and the next change tries again.
void Emulator::KeepState() {
  if (Error error = SaveIfChanged(); !error.ok()) {
    mlog::Errorf("{}", error.message());
    std::fprintf(stderr, "cirrun-emulator: %s\n", error.message().c_str());
  }
}

Reply Emulator::Handle(const api::ReceivedRequest& request) {
  std::lock_guard lock(mutex_);
  ++requests_;
  // Replies carry the client's request id when it sent one, so the two
  // sides' logs can be matched.
  Exchange exchange{
      .request = request,
      .request_id = FindHeader(request.headers, "X-Zvk-Request-Id")
                        .value_or("emulator-" + std::to_string(requests_)),
      .now = clock_.Now()};
  std::string action;
  Reply reply = Answer(exchange, action);
  // Before the answer: what a client was told survives a stop at any
  // moment after it.
  KeepState();
  mlog::Infof("{} {} action={} -> {}", request.method, request.path,
              action.empty() ? "-" : action,
              reply.drop_connection ? "reset" : std::to_string(reply.status));
  return reply;
}

Reply Emulator::Answer(const Exchange& exchange, std::string& action) {
  const api::ReceivedRequest& request = exchange.request;
  if (request.path == kHealthPath && request.method == kGet) {
    return {.body = datas::ToJson(HealthStatus{})};
  }
  if (request.path != "/") {
    return FailureReply(404, "no such path: " + request.path,
                        exchange.request_id);
  }
  if (Error error =
          CheckSignature(request, access_key_, region_, clock_.WallNow());
      !error.ok()) {
    return FailureReply(403, "signature check failed: " + error.message(),
                        exchange.request_id);
  }
  Result<std::string> named = ActionOf(request);
  if (!named.ok()) {
    return FailureReply(400, named.error().message(), exchange.request_id);
  }
  action = named.value();
  if (std::optional<FaultKind> fault = faults_.Next(action)) {
    if (*fault != FaultKind::kResetAfter) {
      return FaultReply(*fault, exchange.request_id);
    }
    Reply done = Act(exchange, action);
    done.drop_connection = true;
    return done;
  }
  return Act(exchange, action);
}

Reply Emulator::Act(const Exchange& exchange, const std::string& action) {
  const api::ReceivedRequest& request = exchange.request;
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
  return (service_.*route->second.action)(exchange);
}

}  // namespace cirrun::emulator
