// The emulated service: answers every API action of the client from
// in-memory state, after checking each request's signature.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/datas/base.h"
#include "api/datas/json.h"
#include "api/sigv4.h"
#include "common/error.h"
#include "common/record.h"
#include "emulator/local/local_jobs.h"
#include "emulator/model/clock.h"
#include "emulator/model/job_run_store.h"
#include "emulator/model/run_snapshot.h"
#include "emulator/model/volume_store.h"
#include "emulator/server/script.h"
#include "emulator/service/emulator_config.h"
#include "emulator/service/reply.h"

namespace cirrun::emulator {

/// Largest request body accepted.
inline constexpr size_t kMaxRequestBodyBytes = 1 << 20;

class Emulator {
 public:
  /// `clock` must outlive the emulator. With a `script`, the actions it
  /// names are answered from it instead of from the state.
  Emulator(EmulatorConfig config, const Clock& clock,
           std::optional<Script> script = std::nullopt);

  /// Answers one request; safe to call from several threads. JSON actions
  /// are POSTs to "/" naming the action in the Action header and/or the
  /// body's Action member; GetSparkLog and GetClientVersion are GETs of
  /// "/?Action=...". Refusals carry a JSON envelope whose Code equals the
  /// HTTP status: 403 for a bad signature or a foreign workspace, 404 for an
  /// unknown path or id, 409 for a duplicate volume, 400 for anything
  /// malformed or unknown. Logs one line per request, never a body.
  Reply Handle(const api::ReceivedRequest& request);

 private:
  /// One request being answered.
  struct Exchange {
    const api::ReceivedRequest& request;
    std::string request_id;
    TimePoint now;
  };
  using Handler = Reply (Emulator::*)(const Exchange&);
  struct Route {
    std::string_view method;
    Handler handler;
  };
  static const std::map<std::string, Route, std::less<>>& Routes();

  Reply Answer(const Exchange& exchange, std::string& action);
  Result<std::string> ActionOf(const Exchange& exchange) const;

  /// Decodes a JSON request body and checks its envelope and workspace;
  /// returns the refusal when it is not acceptable.
  template <Record R>
  std::optional<Reply> DecodeBody(const Exchange& exchange, R& out) const;
  std::optional<Reply> CheckBody(const Exchange& exchange,
                                 const datas::BaseBodyParams& envelope,
                                 const std::string& workspace_id) const;

  // Job runs (job_run_actions.cc).
  RunSnapshot SnapshotOf(const StoredJobRun& run, TimePoint now) const;
  /// With --run-jobs: checks and starts the run that will be stored as the
  /// next one; the refusal when it cannot start.
  template <class Engine>
  std::optional<Reply> StartLocally(
      const Exchange& exchange, const typename Engine::StartRequest& request);
  Reply StartJobRun(const Exchange& exchange);
  Reply GetJobRun(const Exchange& exchange);
  Reply ListJobRuns(const Exchange& exchange);
  Reply CancelJobRun(const Exchange& exchange);
  Reply StartRayJobRun(const Exchange& exchange);
  Reply GetRayJobRun(const Exchange& exchange);
  Reply ListRayJobRuns(const Exchange& exchange);
  Reply CancelRayJobRun(const Exchange& exchange);
  // The actions above, for the engine whose runs `Engine` describes
  // (job_run_engines.h).
  template <class Engine>
  Reply StartRun(const Exchange& exchange);
  template <class Engine>
  Reply GetRun(const Exchange& exchange);
  template <class Engine>
  Reply ListRuns(const Exchange& exchange);
  template <class Engine>
  Reply CancelRuns(const Exchange& exchange);
  Reply DetailWorkspace(const Exchange& exchange);

  // Volumes and sync jobs (volume_actions.cc).
  Reply CreateJuiceFs(const Exchange& exchange);
  Reply DeleteJuiceFs(const Exchange& exchange);
  Reply ListJuiceFs(const Exchange& exchange);
  Reply CreateJuiceFsJob(const Exchange& exchange);
  Reply ListJuiceFsSyncJob(const Exchange& exchange);

  // Query actions (query_actions.cc).
  Reply GetSparkLog(const Exchange& exchange);
  Reply GetClientVersion(const Exchange& exchange);

  const EmulatorConfig config_;
  const Clock& clock_;
  const TimePoint created_;
  std::mutex mutex_;  // guards everything below
  std::optional<Script> script_;
  JobRunStore job_runs_;
  VolumeStore volumes_;
  int64_t requests_ = 0;
  // Last, so that its processes are stopped before the state goes.
  std::unique_ptr<LocalJobs> local_jobs_;  // with --run-jobs only
};

template <Record R>
std::optional<Reply> Emulator::DecodeBody(const Exchange& exchange,
                                          R& out) const {
  datas::RequestBody<R> body;
  if (Error error = datas::DecodeJson(exchange.request.body, body);
      !error.ok()) {
    return FailureReply(400, "malformed request body: " + error.message(),
                        exchange.request_id);
  }
  if (auto refusal =
          CheckBody(exchange, body.Envelope, body.Request.Base.WorkspaceId)) {
    return refusal;
  }
  out = std::move(body.Request);
  return std::nullopt;
}

}  // namespace cirrun::emulator
