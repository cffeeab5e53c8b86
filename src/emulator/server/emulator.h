// The emulated service behind its gate: each request's path, signature and
// action are checked, and a fault or a script may answer it, before it
// reaches the service's action.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "api/sigv4.h"
#include "common/error.h"
#include "emulator/model/clock.h"
#include "emulator/model/state_file.h"
#include "emulator/server/fault.h"
#include "emulator/server/script.h"
#include "emulator/service/access_key.h"
#include "emulator/service/emulator_config.h"
#include "emulator/service/reply.h"
#include "emulator/service/service.h"

namespace cirrun::emulator {

/// True when `name` is an action the service serves.
bool IsServiceAction(std::string_view name);

/// Where the workspace is kept across restarts.
struct StateKeeping {
  std::string path;
  /// How `clock` follows the wall clock, kept beside the workspace so that
  /// a restart goes on from the time it reached.
  ClockAnchor clock;
  /// The workspace read from `path` at start, if there was one.
  std::optional<WorkspaceState> restored;
};

class Emulator {
 public:
  /// `clock` must outlive the emulator. With a `script`, the actions it
  /// names are answered from it instead of from the state. `faults` come
  /// first: a request they take gets its fault whether or not a script or
  /// the state would answer it. With `keeping`, the workspace starts as
  /// restored and every change is written to its file (ReplaceFile) before
  /// the request that made it is answered, and as local runs end; a failed
  /// write is logged and written to standard error, and the next change
  /// tries again.
  Emulator(EmulatorConfig config, const Clock& clock,
           std::optional<Script> script = std::nullopt, FaultQueue faults = {},
           std::optional<StateKeeping> keeping = std::nullopt);
  /// Writes the last changes when SaveState has written the file before;
  /// the runs that stopping its local processes then ends are left as they
  /// were, for a restart to find.
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  /// With a state file: writes it now unless it holds the state already,
  /// and so takes it over: call before serving. Returns the write's
  /// failure.
  Error SaveState();

  /// Answers one request; safe to call from several threads. JSON actions
  /// are POSTs to "/" naming the action in the Action header and/or the
  /// body's Action member; GetSparkLog and GetClientVersion are GETs of
  /// "/?Action=...". A GET of "/_emulator/health" answers 200
  /// {"Status":"ok"} unsigned, before any fault or script; every other path
  /// is 404. Refusals carry a JSON envelope whose Code equals the
  /// HTTP status: 403 for a bad signature or a foreign workspace, 404 for an
  /// unknown path or id, 409 for a duplicate volume, 400 for anything
  /// malformed or unknown. A reply may instead drop the connection (a
  /// fault). Logs one line per request, never a body.
  Reply Handle(const api::ReceivedRequest& request);

 private:
  // Hands the local runner the call that saves the state as runs end.
  EmulatorConfig WithSaveOnRunEnd(EmulatorConfig config);
  // Expects mutex_ held. Writes the state when it differs from the last
  // written.
  Error SaveIfChanged();
  // Expects mutex_ held. SaveIfChanged, reporting its failure.
  void KeepState();
  Reply Answer(const Exchange& exchange, std::string& action);
  // The answer of `action` from the script or the state.
  Reply Act(const Exchange& exchange, const std::string& action);

  const AccessKey access_key_;
  const std::string region_;
  const Clock& clock_;
  std::mutex mutex_;  // guards everything below
  std::optional<Script> script_;
  FaultQueue faults_;
  int64_t requests_ = 0;
  std::optional<StateKeeping> keeping_;  // emptied when saving stops
  std::string saved_text_;               // what the state file holds
  Service service_;
};

}  // namespace cirrun::emulator
