/*
 * Checks that the emulator's state survives a restart: it is written as versioned JSON, read back
 * with strict validation, and swapped into place on disk. FullState supplies the valid state that
 * most parsing tests start from, changing one detail to provoke one refusal. Parsing restores a
 * local run as it was saved; EndUnfinishedLocalRuns is the separate step that then fails those
 * that had not ended. The clock tests cover how emulated time goes on from a saved anchor.
 */
#include "emulator/model/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/model/fake_clock.h"
#include "emulator/model/replaced_file.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::ReadFile;
using testing::TempDir;

// A workspace with something in every field a reply shows: times off the
// millisecond, lists given empty and never given, a cancelled run, local
// runs ended and running, a deleted volume and a sync job.
SavedState FullState() {
  const TimePoint t0 = TestEpoch() + nanoseconds(123'456'789);
  SavedState state{
      .clock = {.wall = t0 - milliseconds(5), .emulated = t0, .scale = 20},
      .workspace = {.created = t0}};
  // This run is not local and has no saved status, because its phase can be worked out from its
  // times and the clock. The two local runs below carry a snapshot instead.
  StoredJobRun spark{
      .id = "jr-1",
      .kind = JobKind::kSpark,
      .workspace_id = "ws",
      .release_version = "3.4.3",
      .times = {.submitted = t0, .cancelled = t0 + nanoseconds(1'999'999)},
      .outcome = {.state = "FAILED", .error_reason = "no input"},
      .preloaded_log_lines = 35000};
  spark.spark.Name = "pi <&> 你好";
  spark.spark.Conf = std::vector<std::string>();
  spark.spark.ExtraArgs = std::vector<std::string>{"100", ""};
  spark.spark.Params = {{{"--token", "tk"}, {"--x", ""}}};
  StoredJobRun ray{
      .id = "jr-2",
      .kind = JobKind::kRay,
      .times = {.submitted = t0 + milliseconds(1)},
      .local = true,
      .saved_status = RunSnapshot{.phase = {.state = RunState::kRunning,
                                            .started = t0 + nanoseconds(7)},
                                  .state = "RUNNING"}};
  ray.ray.EntrypointCmd = "python main.py";
  // Cancelled before it started, so the snapshot has an end but no start.
  StoredJobRun killed{
      .id = "jr-3",
      .times = {.submitted = t0 + milliseconds(2)},
      .local = true,
      .saved_status = RunSnapshot{.phase = {.state = RunState::kCancelled,
                                            .ended = t0 + milliseconds(3)},
                                  .state = "KILLED",
                                  .error_reason = "job run was killed"}};
  // Order matters here: the reader expects the run at each place to bear the matching number, jr-1
  // first.
  state.workspace.job_runs = {spark, ray, killed};
  // The id jfs-2 with a count of 2 and only one volume listed stands for a deleted jfs-1. The
  // count records ids handed out, not volumes present.
  state.workspace.volumes = {
      .volumes = {{.JuiceFsId = "jfs-2", .Name = "b", .Token = "tk-b"}},
      .volumes_created = 2,
      .sync_jobs = {{.job = {.JobId = "sync-1", .JuiceFsName = "b"},
                     .times = {.submitted = t0}}}};
  return state;
}

TEST(StateFileTest, ReadsBackWhatItWroteToTheNanosecond) {
  const SavedState state = FullState();
  const std::string text = StateFileText(state);
  Result<SavedState> read = ParseStateFile(text);
  ASSERT_OK(read);
  // Writing the parsed state again compares each field the writer emits at once. A field the
  // writer left out would go unnoticed, which is why values in memory are checked below as well.
  EXPECT_EQ(StateFileText(read.value()), text);

  const WorkspaceState& workspace = read.value().workspace;
  ASSERT_EQ(workspace.job_runs.size(), 3u);
  // This time lies 1 ns short of 2 ms after submission, so rounding to milliseconds anywhere on
  // the way would show.
  EXPECT_EQ(workspace.job_runs[0].times.cancelled,
            state.workspace.job_runs[0].times.cancelled);
  EXPECT_FALSE(workspace.job_runs[0].local);
  EXPECT_EQ(workspace.job_runs[0].spark.Name, "pi <&> 你好");
  EXPECT_EQ(workspace.job_runs[1].kind, JobKind::kRay);
  ASSERT_TRUE(workspace.job_runs[1].saved_status.has_value());
  EXPECT_EQ(workspace.job_runs[1].saved_status->phase.started,
            state.workspace.job_runs[1].saved_status->phase.started);
  EXPECT_EQ(workspace.job_runs[2].saved_status->phase.state,
            RunState::kCancelled);
  EXPECT_EQ(read.value().clock.scale, 20);
  EXPECT_EQ(workspace.volumes.volumes_created, 2);
  EXPECT_EQ(workspace.volumes.volumes[0].Token, "tk-b");
}

TEST(StateFileTest, RefusesWhatItDidNotWrite) {
  const std::string valid = StateFileText(FullState());
  // Changes the first occurrence only. If `from` is not in the text, find returns npos and replace
  // throws std::out_of_range, so a renamed field fails the test instead of leaving the valid text
  // unchanged.
  auto replaced = [&valid](const std::string& from, const std::string& to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string reason;
  };
  // Most cases stay well-formed JSON, so the refusal comes from the checks on content. The wrong
  // type is made by giving Created a string and moving its old number to a field named "_". Scale
  // 1001 is one past the limit, and jfs-2 cannot exist when only one volume was ever created.
  const Case cases[] = {
      {"not JSON", "{\"Version\":1,", "syntax error"},
      {"an array", "[]", "expected a JSON object"},
      {"no version", "{}", "Version 0 is not 1"},
      {"a later version", replaced("\"Version\":1", "\"Version\":2"),
       "Version 2 is not 1"},
      {"a clock beyond the fastest", replaced("\"Scale\":20", "\"Scale\":1001"),
       "no Clock with a Scale of 1..1000"},
      {"a wrong type", replaced("\"Created\":", "\"Created\":\"x\",\"_\":"),
       "Created"},
      {"runs out of order", replaced("\"jr-2\"", "\"jr-7\""),
       "job run jr-7 is not jr-2"},
      {"an unknown kind", replaced("\"Kind\":\"ray\"", "\"Kind\":\"tarn\""),
       "job run jr-2: unknown Kind \"tarn\""},
      {"an unknown phase", replaced("\"Phase\":\"running\"", "\"Phase\":\"x\""),
       "job run jr-2: unknown Phase \"x\""},
      {"a volume beyond the count",
       replaced("\"VolumesCreated\":2", "\"VolumesCreated\":1"),
       "volume id jfs-2 does not follow VolumesCreated 1"},
      {"a sync job out of order", replaced("\"sync-1\"", "\"sync-2\""),
       "sync job sync-2 is not sync-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<SavedState> read = ParseStateFile(c.text);
    ASSERT_FALSE(read.ok());
    // Looks for the reason anywhere in the message, so text around it may change freely.
    EXPECT_NE(read.error().message().find(c.reason), std::string::npos)
        << read.error().message();
  }
}

// Past the clock's range, a run's phases would overflow the time type.
TEST(StateFileTest, RefusesTimesTheClockNeverReads) {
  // kLatestTime is 2^62 ns after the epoch, half the range of a signed 64-bit count, which leaves
  // room to add a phase's length to an accepted time. The two values are each 1 ns outside the
  // accepted range.
  const TimePoint beyond = kLatestTime + nanoseconds(1);
  const TimePoint before = TimePoint() - nanoseconds(1);
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; the time is passed
    // in.
    void (*change)(SavedState&, TimePoint);
    TimePoint time;
    std::string reason;
  };
  const Case cases[] = {
      {"a clock run past the range",
       [](SavedState& s, TimePoint t) { s.clock.emulated = t; }, beyond,
       "Clock Emulated 4611686018427387905 is not a time of "
       "0..4611686018427387904"},
      {"a clock anchored before the epoch",
       [](SavedState& s, TimePoint t) { s.clock.wall = t; }, before,
       "Clock Wall -1 is not a time of 0..4611686018427387904"},
      {"a workspace created beyond",
       [](SavedState& s, TimePoint t) { s.workspace.created = t; }, beyond,
       "Created 4611686018427387905"},
      {"a run submitted beyond",
       [](SavedState& s, TimePoint t) {
         s.workspace.job_runs[0].times.submitted = t;
       },
       beyond, "job run jr-1: Submitted 4611686018427387905"},
      {"a run cancelled before the epoch",
       [](SavedState& s, TimePoint t) {
         s.workspace.job_runs[0].times.cancelled = t;
       },
       before, "job run jr-1: Cancelled -1"},
      {"a local run started beyond",
       [](SavedState& s, TimePoint t) {
         // Only runs with a saved status have a start or end in the file, so these two cases
         // change the local runs.
         s.workspace.job_runs[1].saved_status->phase.started = t;
       },
       beyond, "job run jr-2: Started 4611686018427387905"},
      {"a local run ended beyond",
       [](SavedState& s, TimePoint t) {
         s.workspace.job_runs[2].saved_status->phase.ended = t;
       },
       beyond, "job run jr-3: Ended 4611686018427387905"},
      {"a sync job submitted beyond",
       [](SavedState& s, TimePoint t) {
         s.workspace.volumes.sync_jobs[0].times.submitted = t;
       },
       beyond, "sync job sync-1: Submitted 4611686018427387905"},
      {"a sync job cancelled beyond",
       [](SavedState& s, TimePoint t) {
         // The fixture's sync job was never cancelled, so this adds a time that was absent.
         s.workspace.volumes.sync_jobs[0].times.cancelled = t;
       },
       beyond, "sync job sync-1: Cancelled 4611686018427387905"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state for each case keeps one bad time from hiding another.
    SavedState state = FullState();
    c.change(state, c.time);
    // The writer puts out-of-range times into the text as they are; it is the reader that refuses
    // them.
    Result<SavedState> read = ParseStateFile(StateFileText(state));
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message().find(c.reason), std::string::npos)
        << read.error().message();
  }
  // The upper bound itself is accepted, so a clock that has stopped at the latest time can still
  // be saved and loaded.
  SavedState latest = FullState();
  latest.clock.emulated = kLatestTime;
  EXPECT_OK(ParseStateFile(StateFileText(latest)));
}

TEST(StateFileTest, LocalRunsThatHadNotEndedEndFailedAtTheRestart) {
  WorkspaceState workspace = FullState().workspace;
  workspace.job_runs[1].saved_status->phase.state = RunState::kPending;
  // Taken after the edit above, so it matches the workspace that each pass of the loop copies and
  // later restores.
  const std::string before = StateFileText({.workspace = workspace});
  const TimePoint now = TestEpoch() + std::chrono::hours(1);
  for (RunState unfinished : {RunState::kPending, RunState::kRunning}) {
    WorkspaceState restarted = workspace;
    restarted.job_runs[1].saved_status->phase.state = unfinished;
    EndUnfinishedLocalRuns(restarted, now);
    const RunSnapshot& ended = *restarted.job_runs[1].saved_status;
    EXPECT_EQ(ended.state, "FAILED");
    EXPECT_EQ(ended.error_reason, "emulator restarted");
    EXPECT_EQ(ended.phase.state, RunState::kCompleted);
    EXPECT_EQ(ended.phase.ended, now);
    // Only the end is set to the restart time; a start that was already known is kept.
    EXPECT_EQ(ended.phase.started,
              workspace.job_runs[1].saved_status->phase.started);
    // The run that follows the clock and the one that was killed stay.
    restarted.job_runs[1] = workspace.job_runs[1];
    // With the one changed run put back, equal text shows that the other runs and the volumes were
    // left alone.
    EXPECT_EQ(StateFileText({.workspace = restarted}), before);
  }
}

TEST(StateFileTest, LoadsNothingFromAnAbsentOrEmptyFileAndKeepsACorruptOne) {
  TempDir dir;
  Result<std::optional<SavedState>> absent = LoadStateFile(dir.File("none"));
  ASSERT_OK(absent);
  // Success without a value means there is no earlier state to restore, which callers can tell
  // apart from an error.
  EXPECT_FALSE(absent.value().has_value());
  dir.Write("empty", "");
  Result<std::optional<SavedState>> empty = LoadStateFile(dir.File("empty"));
  ASSERT_OK(empty);
  EXPECT_FALSE(empty.value().has_value());

  dir.Write("state", StateFileText(FullState()));
  Result<std::optional<SavedState>> loaded = LoadStateFile(dir.File("state"));
  ASSERT_OK(loaded);
  ASSERT_TRUE(loaded.value().has_value());
  EXPECT_EQ(loaded.value()->workspace.job_runs.size(), 3u);

  dir.Write("corrupt", "{\"Version\":1");
  Result<std::optional<SavedState>> corrupt =
      LoadStateFile(dir.File("corrupt"));
  ASSERT_FALSE(corrupt.ok());
  // rfind with position 0 can match only at the start, so this requires the message to begin with
  // the file's name and the word "corrupt".
  EXPECT_EQ(corrupt.error().message().rfind(
                "state file " + dir.File("corrupt") + " is corrupt: ", 0),
            0u)
      << corrupt.error().message();
  // A failed load leaves the file's bytes as they were.
  EXPECT_EQ(ReadFile(dir.File("corrupt")), "{\"Version\":1");

  std::filesystem::create_directory(dir.path() / "folder");
  // A directory exists but cannot hold a state, so it is an error and not taken for an absent
  // file.
  EXPECT_EQ(
      testing::ErrorText(LoadStateFile(dir.File("folder"))),
      "cannot read state file " + dir.File("folder") + ": not a regular file");
}

TEST(ReplaceFileTest, WritesAnOwnerOnlyFileInPlaceOfTheOldOrALink) {
  TempDir dir;
  dir.Write("target", "outside");
  // The path to replace is a link here, and the new text must take the link's place without
  // reaching the file it points to.
  std::filesystem::create_symlink(dir.path() / "target", dir.path() / "state");
  ASSERT_OK(ReplaceFile(dir.File("state"), "new"));
  EXPECT_EQ(ReadFile(dir.File("state")), "new");
  EXPECT_EQ(ReadFile(dir.File("target")), "outside");
  struct stat info {};
  // lstat does not follow links, so a regular file here proves that the link itself was replaced.
  ASSERT_EQ(::lstat(dir.File("state").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // Read and write for the owner alone, since a state holds tokens.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_OK(ReplaceFile(dir.File("state"), "newer"));
  EXPECT_EQ(ReadFile(dir.File("state")), "newer");
  // After two replacements no temporary file is left beside the result.
  EXPECT_EQ(testing::FileNames(dir.path()),
            (std::vector<std::string>{"state", "target"}));

  // Missing parent directories are reported, not created.
  EXPECT_EQ(testing::ErrorText(ReplaceFile(dir.File("no/such/state"), "x")),
            "cannot write " + dir.File("no/such/state") +
                ": No such file or directory");
}

TEST(ClockAnchorTest, GoesOnAtItsScaleAndNeverBack) {
  const ClockAnchor anchor{.wall = TestEpoch(),
                           .emulated = TestEpoch() + std::chrono::hours(2),
                           .scale = 10};
  // 100 ms of real time at scale 10 moves the emulated clock by 1,000 ms.
  EXPECT_EQ(EmulatedAt(anchor, TestEpoch() + milliseconds(100)),
            anchor.emulated + milliseconds(1000));
  // When the wall clock reads earlier than the anchor, emulated time waits at the anchored value,
  // so times already recorded do not end up in the future.
  EXPECT_EQ(EmulatedAt(anchor, TestEpoch() - milliseconds(100)),
            anchor.emulated);
}

// A state file kept for months at the fastest scale: the clock stops at the
// latest time instead of overflowing.
TEST(ClockAnchorTest, StopsAtTheLatestTime) {
  const ClockAnchor fast{
      .wall = TestEpoch(), .emulated = TestEpoch(), .scale = 1000};
  // A year at scale 1000 is 365,000 days, about 3.2e19 ns, more than a signed 64-bit count can
  // hold. The limit therefore has to take effect before the multiplication overflows, not after
  // it.
  EXPECT_EQ(EmulatedAt(fast, TestEpoch() + std::chrono::hours(24 * 365)),
            kLatestTime);
  const ClockAnchor at_the_end{
      .wall = TestEpoch(), .emulated = kLatestTime, .scale = 1};
  EXPECT_EQ(EmulatedAt(at_the_end, TestEpoch() + milliseconds(1)), kLatestTime);
  const ClockAnchor near_it{.wall = TestEpoch(),
                            .emulated = kLatestTime - milliseconds(10),
                            .scale = 2};
  // The 10 ms left are used up by 5 ms of real time at scale 2. After 4 ms the clock has moved 8
  // ms and is 2 ms short; after 6 ms it would have moved 12 ms and stops at the limit.
  EXPECT_EQ(EmulatedAt(near_it, TestEpoch() + milliseconds(4)),
            kLatestTime - milliseconds(2));
  EXPECT_EQ(EmulatedAt(near_it, TestEpoch() + milliseconds(6)), kLatestTime);
}

}  // namespace
}  // namespace cirrun::emulator
