// The checks every JSON action makes of its request's envelope.
#include "emulator/service/service.h"

#include <fmt/format.h>

#include <utility>

namespace cirrun::emulator {

namespace {

// Turns an optional saved workspace into the service's starting state, exports that state again
// and vets request envelopes. The public constructor settles the restored state first and
// delegates to the private one, which moves it into the stores and then reopens local runs.
// DecodeBody calls CheckBody before it hands over the decoded request, so a refused request leaves
// the action's record unfilled.
WorkspaceState Restored(std::optional<WorkspaceState> restored, TimePoint now) {
  if (!restored) {
    return {.created = now};
  }
  EndUnfinishedLocalRuns(*restored, now);
  return std::move(*restored);
}

}  // namespace

Service::Service(EmulatorConfig config, const Clock& clock,
                 std::optional<WorkspaceState> restored)
    : Service(std::move(config), clock,
              Restored(std::move(restored), clock.Now())) {}

Service::Service(EmulatorConfig config, const Clock& clock,
                 WorkspaceState state)
    : config_(std::move(config)),
      created_(state.created),
      job_runs_(std::move(state.job_runs)),
      volumes_(std::move(state.volumes)) {
  // Runs after the initialiser list, so job_runs_ already holds the restored runs. Without
  // run_jobs the pointer stays null, even when restored runs are marked local.
  if (config_.run_jobs) {
    local_jobs_ = std::make_unique<LocalJobs>(*config_.run_jobs,
                                              config_.access_key.secret, clock);
    // The logs of runs an earlier emulator started stay in the jobs folder.
    for (const StoredJobRun& run : job_runs_.All()) {
      if (run.local) {
        local_jobs_->Reopen(run.id);
      }
    }
  }
}

WorkspaceState Service::State(TimePoint now) const {
  WorkspaceState state{.created = created_,
                       .job_runs = job_runs_.All(),
                       .volumes = volumes_.State()};
  // Fills saved_status in the exported list, not in the store, which is why the method can be
  // const.
  for (StoredJobRun& run : state.job_runs) {
    if (run.local) {
      run.saved_status = SnapshotOf(run, now);
    }
  }
  return state;
}

std::optional<Reply> Service::CheckBody(const Exchange& exchange,
                                        const datas::BaseBodyParams& envelope,
                                        const std::string& workspace_id) const {
  if (envelope.Version != datas::kApiVersion) {
    return FailureReply(400,
                        fmt::format("unsupported Version \"{}\", expected {}",
                                    envelope.Version, datas::kApiVersion),
                        exchange.request_id);
  }
  // An empty Region is accepted; only a named region that differs from the configured one is
  // refused.
  if (!envelope.Region.empty() && envelope.Region != config_.region) {
    return FailureReply(
        400,
        fmt::format("Region {} is not {}", envelope.Region, config_.region),
        exchange.request_id);
  }
  // Checked last, so a request with both a wrong Version and a foreign workspace gets 400, not
  // 403.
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
