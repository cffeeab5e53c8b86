// The state file: the workspace written out whole, so that an emulator
// started again on it answers as the last one did.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "emulator/model/clock.h"
#include "emulator/model/job_run_store.h"
#include "emulator/model/volume_store.h"

namespace cirrun::emulator {

/// Everything the workspace holds. Local runs carry their `saved_status`.
struct WorkspaceState {
  TimePoint created;
  std::deque<StoredJobRun> job_runs;  // in submission order
  VolumeState volumes;
};

/// What a state file holds: the workspace, and the clock it was kept by.
struct SavedState {
  ClockAnchor clock;
  WorkspaceState workspace;
};

/// The ErrorReason of a local run that had not ended when its emulator
/// stopped.
inline constexpr std::string_view kRestartedReason = "emulator restarted";

/// The text of a state file: one JSON object. Times are kept to the
/// nanosecond, so that every time and duration a reply derives from them
/// comes out as before.
std::string StateFileText(const SavedState& state);

/// The state of a state file's text. Fails with the reason when the text
/// is not one: not JSON of that form, another version, or ids that do not
/// follow one another as the stores number them.
Result<SavedState> ParseStateFile(std::string_view text);

/// Reads the state file at `path`: nothing when it does not exist or is
/// empty (a new workspace). Fails with "cannot read state file <path>:
/// <reason>" or "state file <path> is corrupt: <reason>", never changing
/// the file.
Result<std::optional<SavedState>> LoadStateFile(const std::string& path);

/// Ends, at `now`, each local run of `state` that had not ended: FAILED
/// with kRestartedReason, keeping its start. No process runs it any more.
void EndUnfinishedLocalRuns(WorkspaceState& state, TimePoint now);

}  // namespace cirrun::emulator
