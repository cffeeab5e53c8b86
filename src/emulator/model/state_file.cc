// The state file's records and their checks. Each record declares its
// fields once, like the wire records it holds, so the JSON writer and the
// decoder walk them as they walk a request.
#include "emulator/model/state_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "api/datas/json.h"
#include "common/parse_int.h"

namespace cirrun::emulator {
namespace {

// Turns the emulator's saved state into JSON text and back, refusing text that breaks the rules
// the stores rely on. StateFileText copies the state into the Saved records and writes them out.
// LoadStateFile checks the path and size, reads the file and hands its text to ParseStateFile,
// which decodes it and checks the version, clock and times before StoredRun and VolumesOf rebuild
// the runs, volumes and sync jobs. EndUnfinishedLocalRuns works on a state in memory and closes
// local runs that were still open.
constexpr int64_t kVersion = 1;
// The fastest clock an emulator runs (--time-scale); a larger scale would
// carry the clock past the range of its times.
constexpr int64_t kMaxScale = 1000;
// Far beyond any workspace a test or a pipeline builds (requests are at most
// 1 MiB each); a bound keeps a wrong path from filling the memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;
// These two texts are the Kind values in the file; SavedRun writes them and StoredRun accepts no
// others.
constexpr std::string_view kSpark = "spark";
constexpr std::string_view kRay = "ray";
// Read in both directions: PhaseName goes from state to text and StoredRun from text to state. The
// texts differ from those of RunStateName, where kCompleted is "SUCCEEDED". Renaming one makes
// files that already hold it fail to load.
constexpr std::array<std::pair<RunState, std::string_view>, 4> kPhaseNames{{
    {RunState::kPending, "pending"},
    {RunState::kRunning, "running"},
    {RunState::kCompleted, "completed"},
    {RunState::kCancelled, "cancelled"},
}};

// Marks the fields whose empty value already means "absent", such as a Cancelled of 0.
constexpr auto kOmit = FieldKind::kOmitEmpty;

// Times are nanoseconds since the epoch; 0 stands for no time.
struct SavedStatus {
  // A name from kPhaseNames. Empty means that no local status was saved, and StoredRun then
  // ignores the other fields here.
  std::string Phase;
  // Free text, kept apart from Phase because a completed run may show any outcome, for instance
  // "FAILED".
  std::string State;
  std::string ErrorReason;
  int64_t Started = 0;
  int64_t Ended = 0;

  static constexpr auto Fields() {
    using S = SavedStatus;
    return std::make_tuple(Field("Phase", &S::Phase), Field("State", &S::State),
                           Field("ErrorReason", &S::ErrorReason, kOmit),
                           Field("Started", &S::Started, kOmit),
                           Field("Ended", &S::Ended, kOmit));
  }
};

// One job run in flat form. There is no field for StoredJobRun::local; loading infers it from
// whether Local has a Phase.
struct SavedJobRun {
  std::string Id;
  std::string Kind;
  std::string WorkspaceId;
  std::string ReleaseVersion;
  // Required: 0 is rejected on load, whereas a Cancelled of 0 simply means the run was not
  // cancelled.
  int64_t Submitted = 0;
  int64_t Cancelled = 0;
  std::string OutcomeState;
  std::string OutcomeErrorReason;
  int64_t PreloadedLogLines = 0;
  // Both submissions are carried whatever the Kind is, and Kind alone tells which one applies.
  datas::SparkSubmitData Spark;
  datas::RaySubmitData Ray;
  SavedStatus Local;  // empty for a run that follows the clock

  static constexpr auto Fields() {
    using S = SavedJobRun;
    return std::make_tuple(
        Field("Id", &S::Id), Field("Kind", &S::Kind),
        Field("WorkspaceId", &S::WorkspaceId),
        Field("ReleaseVersion", &S::ReleaseVersion),
        Field("Submitted", &S::Submitted),
        Field("Cancelled", &S::Cancelled, kOmit),
        Field("OutcomeState", &S::OutcomeState),
        Field("OutcomeErrorReason", &S::OutcomeErrorReason, kOmit),
        Field("PreloadedLogLines", &S::PreloadedLogLines, kOmit),
        Field("Spark", &S::Spark, kOmit), Field("Ray", &S::Ray, kOmit),
        Field("Local", &S::Local, kOmit));
  }
};

struct SavedSyncJob {
  datas::JuiceFsSyncJobRspData Job;
  int64_t Submitted = 0;
  int64_t Cancelled = 0;

  static constexpr auto Fields() {
    using S = SavedSyncJob;
    return std::make_tuple(Field("Job", &S::Job),
                           Field("Submitted", &S::Submitted),
                           Field("Cancelled", &S::Cancelled, kOmit));
  }
};

struct SavedClock {
  int64_t Wall = 0;
  int64_t Emulated = 0;
  // Must be 1..kMaxScale on load, so a file without a Clock, which leaves this at 0, is refused.
  int64_t Scale = 0;

  static constexpr auto Fields() {
    using S = SavedClock;
    return std::make_tuple(Field("Wall", &S::Wall),
                           Field("Emulated", &S::Emulated),
                           Field("Scale", &S::Scale));
  }
};

// The root of the file. The numbers default to 0, which lets ParseStateFile notice a missing
// Version, Scale or Created.
struct SavedFile {
  int64_t Version = 0;
  SavedClock Clock;
  int64_t Created = 0;
  Slice<SavedJobRun> JobRuns;
  // Counts volumes ever made, so it can exceed the length of Volumes: after five creations and two
  // deletions it is 5 beside three entries.
  int64_t VolumesCreated = 0;
  Slice<datas::GetJuiceFsRspData> Volumes;
  Slice<SavedSyncJob> SyncJobs;

  static constexpr auto Fields() {
    using S = SavedFile;
    return std::make_tuple(
        Field("Version", &S::Version), Field("Clock", &S::Clock),
        Field("Created", &S::Created), Field("JobRuns", &S::JobRuns),
        Field("VolumesCreated", &S::VolumesCreated),
        Field("Volumes", &S::Volumes), Field("SyncJobs", &S::SyncJobs));
  }
};

int64_t Nanos(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             time.time_since_epoch())
      .count();
}

// No time becomes 0, which OptionalTimeOf turns back into no time. A real time exactly at the
// epoch would therefore be lost.
int64_t Nanos(const std::optional<TimePoint>& time) {
  return time ? Nanos(*time) : 0;
}

TimePoint TimeOf(int64_t nanos) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
      std::chrono::nanoseconds(nanos)));
}

// A time the clock never reads would carry the arithmetic of runs past the
// range of its type.
Error CheckTime(std::string_view what, int64_t nanos) {
  if (nanos < 0 || nanos > Nanos(kLatestTime)) {
    return Error(fmt::format("{} {} is not a time of 0..{}", what, nanos,
                             Nanos(kLatestTime)));
  }
  return Error();
}

std::optional<TimePoint> OptionalTimeOf(int64_t nanos) {
  return nanos == 0 ? std::nullopt : std::optional(TimeOf(nanos));
}

std::string_view PhaseName(RunState state) {
  for (const auto& [phase, name] : kPhaseNames) {
    if (phase == state) {
      return name;
    }
  }
  // A state missing from the table would be saved with an empty Phase and come back as a run
  // without local status, so a new RunState needs an entry there.
  return "";
}

SavedJobRun SavedRun(const StoredJobRun& run) {
  SavedJobRun saved{
      .Id = run.id,
      .Kind = std::string(run.kind == JobKind::kSpark ? kSpark : kRay),
      .WorkspaceId = run.workspace_id,
      .ReleaseVersion = run.release_version,
      .Submitted = Nanos(run.times.submitted),
      .Cancelled = Nanos(run.times.cancelled),
      .OutcomeState = run.outcome.state,
      .OutcomeErrorReason = run.outcome.error_reason,
      .PreloadedLogLines = run.preloaded_log_lines,
      .Spark = run.spark,
      .Ray = run.ray};
  // A local run needs its saved_status filled in before it is saved. Without one, Local stays
  // empty and the run loads as one that follows the clock.
  if (run.local && run.saved_status) {
    const RunSnapshot& status = *run.saved_status;
    saved.Local = {.Phase = std::string(PhaseName(status.phase.state)),
                   .State = status.state,
                   .ErrorReason = status.error_reason,
                   .Started = Nanos(status.phase.started),
                   .Ended = Nanos(status.phase.ended)};
  }
  return saved;
}

Result<StoredJobRun> StoredRun(SavedJobRun saved, size_t index) {
  // Ids must match positions because NextId derives the next id from the number of runs. The entry
  // at index 2 has to be "jr-3"; with three runs loaded the next is "jr-4", which a gap or a swap
  // could make a duplicate.
  if (saved.Id != fmt::format("jr-{}", index + 1)) {
    return Error(fmt::format("job run {} is not jr-{}", saved.Id, index + 1));
  }
  if (saved.Kind != kSpark && saved.Kind != kRay) {
    return Error(
        fmt::format("job run {}: unknown Kind \"{}\"", saved.Id, saved.Kind));
  }
  // Tested separately because CheckTime accepts 0, which is valid for the optional times.
  if (saved.Submitted == 0) {
    return Error(fmt::format("job run {}: no Submitted time", saved.Id));
  }
  // All four times are checked before any is converted, so the error can name the field and the
  // run. The Local times are checked even when Phase is empty.
  for (const auto& [what, nanos] : {std::pair("Submitted", saved.Submitted),
                                    std::pair("Cancelled", saved.Cancelled),
                                    std::pair("Started", saved.Local.Started),
                                    std::pair("Ended", saved.Local.Ended)}) {
    if (Error error =
            CheckTime(fmt::format("job run {}: {}", saved.Id, what), nanos);
        !error.ok()) {
      return error;
    }
  }
  // The strings are moved out of `saved` from here on, so later errors must take the id from
  // `run`. Kind and Local are not moved here and can still be read.
  StoredJobRun run{
      .id = std::move(saved.Id),
      .kind = saved.Kind == kSpark ? JobKind::kSpark : JobKind::kRay,
      .workspace_id = std::move(saved.WorkspaceId),
      .release_version = std::move(saved.ReleaseVersion),
      .times = {.submitted = TimeOf(saved.Submitted),
                .cancelled = OptionalTimeOf(saved.Cancelled)},
      .outcome = {.state = std::move(saved.OutcomeState),
                  .error_reason = std::move(saved.OutcomeErrorReason)},
      .preloaded_log_lines = saved.PreloadedLogLines,
      .spark = std::move(saved.Spark),
      .ray = std::move(saved.Ray)};
  if (saved.Local.Phase.empty()) {
    return run;
  }
  // The match is exact, so "Running" is refused where "running" is accepted.
  const auto phase = std::find_if(
      kPhaseNames.begin(), kPhaseNames.end(),
      [&](const auto& entry) { return entry.second == saved.Local.Phase; });
  if (phase == kPhaseNames.end()) {
    return Error(fmt::format("job run {}: unknown Phase \"{}\"", run.id,
                             saved.Local.Phase));
  }
  run.local = true;
  run.saved_status =
      RunSnapshot{.phase = {.state = phase->first,
                            .started = OptionalTimeOf(saved.Local.Started),
                            .ended = OptionalTimeOf(saved.Local.Ended)},
                  .state = std::move(saved.Local.State),
                  .error_reason = std::move(saved.Local.ErrorReason)};
  return run;
}

// Volumes keep their ids after a delete, so these are checked against the
// count of volumes ever made rather than their places.
Error CheckVolumeIds(const std::vector<datas::GetJuiceFsRspData>& volumes,
                     int64_t created) {
  // Holds the numbers rather than the texts, so two ids with the same number count as duplicates.
  std::set<int64_t> seen;
  for (const datas::GetJuiceFsRspData& volume : volumes) {
    const std::string_view id = volume.JuiceFsId;
    const DecimalInt number = ParseDecimalInt(
        id.starts_with("jfs-") ? id.substr(4) : std::string_view());
    // The insert comes last, so only a number within range is recorded, and it fails on a repeat.
    // With VolumesCreated 5, "jfs-2" and "jfs-5" pass in either order, while "jfs-6" or a second
    // "jfs-2" is refused.
    if (number.status != DecimalStatus::kOk || number.value < 1 ||
        number.value > created || !seen.insert(number.value).second) {
      return Error(fmt::format("volume id {} does not follow VolumesCreated {}",
                               id, created));
    }
  }
  return Error();
}

// Moves Volumes and SyncJobs out of `file`, so they must not be read from it afterwards. A list
// that is null or absent is treated as empty.
Result<VolumeState> VolumesOf(SavedFile& file) {
  VolumeState volumes{
      .volumes = std::move(file.Volumes)
                     .value_or(std::vector<datas::GetJuiceFsRspData>()),
      .volumes_created = file.VolumesCreated};
  if (Error error = CheckVolumeIds(volumes.volumes, volumes.volumes_created);
      !error.ok()) {
    return error;
  }
  std::vector<SavedSyncJob> jobs =
      std::move(file.SyncJobs).value_or(std::vector<SavedSyncJob>());
  for (size_t i = 0; i < jobs.size(); ++i) {
    SavedSyncJob& job = jobs[i];
    // Sync jobs are numbered by place, like job runs: the first entry must be "sync-1". The
    // Submitted test sits here because CheckTime would let 0 through.
    if (job.Job.JobId != fmt::format("sync-{}", i + 1) || job.Submitted == 0) {
      return Error(
          fmt::format("sync job {} is not sync-{} with a Submitted "
                      "time",
                      job.Job.JobId, i + 1));
    }
    for (const auto& [what, nanos] : {std::pair("Submitted", job.Submitted),
                                      std::pair("Cancelled", job.Cancelled)}) {
      if (Error error = CheckTime(
              fmt::format("sync job {}: {}", job.Job.JobId, what), nanos);
          !error.ok()) {
        return error;
      }
    }
    volumes.sync_jobs.push_back(
        {.job = std::move(job.Job),
         .times = {.submitted = TimeOf(job.Submitted),
                   .cancelled = OptionalTimeOf(job.Cancelled)}});
  }
  return volumes;
}

}  // namespace

std::string StateFileText(const SavedState& state) {
  const WorkspaceState& workspace = state.workspace;
  // JobRuns and SyncJobs start as empty vectors rather than null, since the loops below push
  // through them.
  SavedFile file{.Version = kVersion,
                 .Clock = {.Wall = Nanos(state.clock.wall),
                           .Emulated = Nanos(state.clock.emulated),
                           .Scale = state.clock.scale},
                 .Created = Nanos(workspace.created),
                 .JobRuns = std::vector<SavedJobRun>(),
                 .VolumesCreated = workspace.volumes.volumes_created,
                 .Volumes = workspace.volumes.volumes,
                 .SyncJobs = std::vector<SavedSyncJob>()};
  for (const StoredJobRun& run : workspace.job_runs) {
    file.JobRuns->push_back(SavedRun(run));
  }
  for (const StoredSyncJob& job : workspace.volumes.sync_jobs) {
    file.SyncJobs->push_back({.Job = job.job,
                              .Submitted = Nanos(job.times.submitted),
                              .Cancelled = Nanos(job.times.cancelled)});
  }
  return datas::ToJson(file) + "\n";
}

Result<SavedState> ParseStateFile(std::string_view text) {
  SavedFile file;
  if (Error error = datas::DecodeJson(text, file); !error.ok()) {
    return error;
  }
  // Compared before the other values are judged, so a file of another version is reported as such
  // and not as one with bad contents.
  if (file.Version != kVersion) {
    return Error(fmt::format("Version {} is not {}", file.Version, kVersion));
  }
  // Both values are 0 when the file lacks them. The scale's upper limit is inclusive: 1000 passes
  // and 1001 does not.
  if (file.Clock.Scale < 1 || file.Clock.Scale > kMaxScale ||
      file.Created == 0) {
    return Error(fmt::format(
        "no Clock with a Scale of 1..{} or no Created time", kMaxScale));
  }
  for (const auto& [what, nanos] :
       {std::pair("Clock Wall", file.Clock.Wall),
        std::pair("Clock Emulated", file.Clock.Emulated),
        std::pair("Created", file.Created)}) {
    if (Error error = CheckTime(what, nanos); !error.ok()) {
      return error;
    }
  }
  SavedState state{.clock = {.wall = TimeOf(file.Clock.Wall),
                             .emulated = TimeOf(file.Clock.Emulated),
                             .scale = file.Clock.Scale},
                   .workspace = {.created = TimeOf(file.Created)}};
  std::vector<SavedJobRun> runs =
      std::move(file.JobRuns).value_or(std::vector<SavedJobRun>());
  // The first bad run fails the whole load; no partial state is returned. The index goes along
  // because StoredRun checks the id against it.
  for (size_t i = 0; i < runs.size(); ++i) {
    Result<StoredJobRun> run = StoredRun(std::move(runs[i]), i);
    if (!run.ok()) {
      return run.error();
    }
    state.workspace.job_runs.push_back(std::move(run).value());
  }
  Result<VolumeState> volumes = VolumesOf(file);
  if (!volumes.ok()) {
    return volumes.error();
  }
  state.workspace.volumes = std::move(volumes).value();
  return state;
}

// Has three results: a state, an empty optional when there is nothing to restore, and an error
// when something is there but cannot be used. Callers must tell the last two apart, or an unusable
// file would pass for a fresh start.
Result<std::optional<SavedState>> LoadStateFile(const std::string& path) {
  auto unreadable = [&path](std::string_view reason) {
    return Error(fmt::format("cannot read state file {}: {}", path, reason));
  };
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(path, error);
  // Tested before `error`, because a missing file may set the error code too and yet is no failure
  // here.
  if (status.type() == std::filesystem::file_type::not_found) {
    return std::optional<SavedState>();
  }
  if (error) {
    return unreadable(error.message());
  }
  // The status is that of a link's target, so a link to a regular file is accepted. A directory or
  // a pipe is refused before it is opened; opening a pipe could block.
  if (status.type() != std::filesystem::file_type::regular) {
    return unreadable("not a regular file");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    return unreadable(error.message());
  }
  // Checked before reading, so an oversized file never reaches memory. Exactly 256 MiB is still
  // accepted.
  if (size > kMaxFileBytes) {
    return unreadable("larger than 256 MiB");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    return unreadable(
        std::error_code(errno, std::generic_category()).message());
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(file)),
                   std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) {
    return unreadable("read failed");
  }
  // An empty file is how a pipeline names the file before there is a
  // workspace (mktemp); this emulator never writes one.
  if (text.empty()) {
    return std::optional<SavedState>();
  }
  Result<SavedState> state = ParseStateFile(text);
  if (!state.ok()) {
    return Error(fmt::format("state file {} is corrupt: {}", path,
                             state.error().message()));
  }
  return std::optional(std::move(state).value());
}

// Ends each run whose saved status is still pending or running, as a failure at `now`. Runs
// without a saved status follow the clock and are skipped, and finished ones keep their result, so
// a second call changes nothing.
void EndUnfinishedLocalRuns(WorkspaceState& state, TimePoint now) {
  for (StoredJobRun& run : state.job_runs) {
    if (!run.saved_status || IsFinished(run.saved_status->phase.state)) {
      continue;
    }
    RunSnapshot& status = *run.saved_status;
    // The phase becomes kCompleted so that IsFinished holds, while the failure shows only in the
    // State text. `started` is left alone: a run that was still pending gets an end but no start,
    // and RunningFor gives 0 for it.
    status.phase.state = RunState::kCompleted;
    status.phase.ended = now;
    status.state = "FAILED";
    status.error_reason = std::string(kRestartedReason);
  }
}

}  // namespace cirrun::emulator
