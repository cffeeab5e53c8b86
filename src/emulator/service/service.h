// The emulated service's actions: each answers one request from the
// in-memory state of the workspace, its job runs, volumes and sync jobs.
#pragma once

#include <memory>
#include <optional>
#include <string>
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
#include "emulator/model/state_file.h"
#include "emulator/model/volume_store.h"
#include "emulator/service/emulator_config.h"
#include "emulator/service/reply.h"

namespace cirrun::emulator {

/// One request being answered.
struct Exchange {
  const api::ReceivedRequest& request;
  std::string request_id;
  TimePoint now;
};

/// Not thread-safe: the caller serialises the actions. Each action decodes
/// the request it is given and answers it, refusing with a JSON envelope
/// whose Code equals the HTTP status: 403 for a foreign workspace, 404 for
/// an unknown id, 409 for a duplicate volume, 400 for anything malformed.
class Service {
 public:
  /// `clock` must outlive the service. With `restored` (read from a state
  /// file), the workspace goes on from there: its local runs that had not
  /// ended have ended now, FAILED, since no process runs them any more.
  Service(EmulatorConfig config, const Clock& clock,
          std::optional<WorkspaceState> restored = std::nullopt);

  /// The whole workspace at `now`, each local run with its status.
  WorkspaceState State(TimePoint now) const;

  // Job runs (job_run_actions.cc), for the engine whose runs `Engine`
  // describes (job_run_engines.h).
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

  // Query actions (query_actions.cc): GETs answered in plain text.
  Reply GetSparkLog(const Exchange& exchange);
  Reply GetClientVersion(const Exchange& exchange);

 private:
  Service(EmulatorConfig config, const Clock& clock, WorkspaceState state);

  /// Decodes a JSON request body and checks its envelope and workspace;
  /// returns the refusal when it is not acceptable.
  template <Record R>
  std::optional<Reply> DecodeBody(const Exchange& exchange, R& out) const;
  std::optional<Reply> CheckBody(const Exchange& exchange,
                                 const datas::BaseBodyParams& envelope,
                                 const std::string& workspace_id) const;

  RunSnapshot SnapshotOf(const StoredJobRun& run, TimePoint now) const;
  /// With --run-jobs: checks and starts the run that will be stored as the
  /// next one; the refusal when it cannot start.
  template <class Engine>
  std::optional<Reply> StartLocally(
      const Exchange& exchange, const typename Engine::StartRequest& request);

  const EmulatorConfig config_;
  const TimePoint created_;
  JobRunStore job_runs_;
  VolumeStore volumes_;
  // Last, so that its processes are stopped before the state goes.
  std::unique_ptr<LocalJobs> local_jobs_;  // with --run-jobs only
};

template <Record R>
std::optional<Reply> Service::DecodeBody(const Exchange& exchange,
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
