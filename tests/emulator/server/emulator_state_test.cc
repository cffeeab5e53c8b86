// The emulator's health answer and the workspace it keeps in a state file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "api/datas/job_run.h"
#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "emulator/model/state_file.h"
#include "emulator/server/emulator.h"
#include "emulator/server/emulator_fixture.h"
#include "support/error_text.h"
#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

// Headers and body stay empty, so the request carries no Authorization header. That separates a
// path answered without a signature check from one that needs a signed request.
api::ReceivedRequest Unsigned(std::string method, std::string path) {
  return {.method = std::move(method), .path = std::move(path)};
}

// The state file and the clock belong to the test, not to an emulator. A second Start() in one
// test therefore acts as a restart: it reads what the first emulator wrote and goes on at the same
// fake time.
class EmulatorStateTest : public QuietEmulatorTest {
 protected:
  // An emulator keeping its workspace in the test's state file, restored
  // from it when it holds one.
  std::unique_ptr<Emulator> Start() {
    // A missing file must load as success with an empty optional: the first Start() of a test
    // finds no file, and the expectation below would fail if that were an error.
    Result<std::optional<SavedState>> saved = LoadStateFile(path_);
    EXPECT_OK(saved);
    std::optional<WorkspaceState> restored;
    if (saved.ok() && saved.value()) {
      restored = std::move(saved.value()->workspace);
    }
    auto emulator = std::make_unique<Emulator>(
        TestConfig(), clock_, std::nullopt, FaultQueue(),
        StateKeeping{.path = path_, .restored = std::move(restored)});
    // Saving at once puts the file in place before the first request. After a restore it writes
    // the file again, and the restart test needs that to give the same bytes.
    EXPECT_OK(emulator->SaveState());
    return emulator;
  }

  template <Record R>
  static std::string Post(Emulator& emulator, const std::string& action,
                          const R& request) {
    return emulator.Handle(SignedPost(action, request)).body;
  }

  // Every reply that shows the workspace, in one text.
  static std::string Views(Emulator& emulator) {
    const datas::BaseRequestData base{kWorkspace};
    std::string views;
    for (const char* action : {"ListJobRuns", "ListRayJobRuns"}) {
      views += Post(emulator, action, datas::ListJobRunsRequest{.Base = base});
    }
    // Spark and Ray runs draw their ids from one sequence, so after Fill jr-1 is the first Spark
    // run and jr-3 is the Ray run.
    views += Post(emulator, "GetJobRun",
                  datas::GetJobRunRequest{.Base = base, .JobRunId = "jr-1"});
    views += Post(emulator, "GetRayJobRun",
                  datas::GetJobRunRequest{.Base = base, .JobRunId = "jr-3"});
    views +=
        Post(emulator, "ListJuiceFs", datas::ListJuiceFsRequest{.Base = base});
    views += Post(emulator, "ListJuiceFsSyncJob",
                  datas::ListJuiceFsSyncJobRequest{.Base = base});
    views += emulator
                 .Handle(SignedRequest(
                     "GET", "Action=GetSparkLog&page=0&pod=jr-1-driver&size=20",
                     "GetSparkLog", ""))
                 .body;
    return views;
  }

  // Two Spark runs (one cancelled), a Ray run, two volumes of which the
  // first is deleted, and a sync job.
  static void Fill(Emulator& emulator) {
    // Replies are dropped here, and the tests rely on the ids this order yields: jr-1 and jr-2 for
    // Spark, jr-3 for Ray, jfs-1 for volume a and jfs-2 for b. Reordering or adding a step shifts
    // them.
    const datas::BaseRequestData base{kWorkspace};
    datas::StartJobRunRequest spark{.Base = base, .ReleaseVersion = "3.4.3"};
    spark.SparkSubmitData.Name = "pi";
    spark.SparkSubmitData.Conf = {{"cirrun.emulator.outcome=FAILED"}};
    Post(emulator, "StartJobRun", spark);
    Post(emulator, "StartJobRun", spark);
    Post(emulator, "CancelJobRun",
         datas::CancelJobRunRequest{.Base = base,
                                    .JobRunIds = {{{.JobRunId = "jr-2"}}}});
    datas::SubmitRayJobRequest ray{.Base = base};
    ray.RaySubmitData.EntrypointCmd = "python main.py";
    Post(emulator, "StartRayJobRun", ray);
    for (const char* name : {"a", "b"}) {
      Post(emulator, "CreateJuiceFs",
           datas::CreateJuiceFsRequest{.Base = base, .Name = name});
    }
    Post(emulator, "DeleteJuiceFs",
         datas::DeleteJuiceFsRequest{.Base = base, .JuiceFsId = "jfs-1"});
    Post(emulator, "CreateJuiceFsJob",
         datas::CreateJuiceFsSyncJobRequest{
             .Base = base, .JuiceFsName = "b", .QvsUrl = "bucket/"});
  }

  testing::TempDir dir_;
  // Must stay declared after dir_, because its initializer calls dir_ and members are built in
  // declaration order.
  const std::string path_ = dir_.File("state.json");
  FakeClock clock_{TestEpoch()};
};

TEST_F(EmulatorStateTest, HealthAnswersUnsignedAndOtherOwnPathsAreUnknown) {
  // The queue holds five faults for any action, one for each request below: the health check and
  // the four unknown paths. The expected answers show that these paths take no fault.
  Emulator emulator(TestConfig(), clock_, std::nullopt,
                    FaultQueue({{.action = "*", .count = 5}}));
  const Reply health = emulator.Handle(Unsigned("GET", "/_emulator/health"));
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "{\"Status\":\"ok\"}");
  EXPECT_EQ(health.content_type, "application/json");
  for (const auto& [method, path] :
       std::vector<std::pair<std::string, std::string>>{
           {"POST", "/_emulator/health"},
           {"GET", "/_emulator/"},
           {"GET", "/_emulator/health/"},
           {"GET", "/_emulator/state"}}) {
    SCOPED_TRACE(method + " " + path);
    const Reply reply = emulator.Handle(Unsigned(method, path));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(Decoded<datas::HttpResponse>(reply).Message,
              "no such path: " + path);
  }
}

TEST_F(EmulatorStateTest, ARestartAnswersAsBeforeAndNumbersOnFromThere) {
  std::string before;
  {
    auto emulator = Start();
    Fill(*emulator);
    // Under this config an uncancelled run ends 3000 ms after it is submitted, so at 5000 ms the
    // views hold a failed, a cancelled and a succeeded run. The restored emulator must show the
    // same end times.
    clock_.Advance(milliseconds(5000));
    before = Views(*emulator);
  }
  const std::string saved = testing::ReadFile(path_);
  auto emulator = Start();
  EXPECT_EQ(Views(*emulator), before);
  EXPECT_EQ(testing::ReadFile(path_), saved) << "nothing changed";

  const datas::BaseRequestData base{kWorkspace};
  EXPECT_EQ(Decoded<datas::GetJobRunResponse>(
                emulator->Handle(SignedPost(
                    "StartJobRun", datas::StartJobRunRequest{.Base = base})))
                .Data.JobRunId,
            "jr-4");
  // Volume a is deleted, yet the next id is jfs-3. Numbering from the one volume left would give
  // jfs-2 again, which b already has.
  EXPECT_EQ(Decoded<datas::Response<datas::JuiceFsIdRspData>>(
                emulator->Handle(SignedPost(
                    "CreateJuiceFs",
                    datas::CreateJuiceFsRequest{.Base = base, .Name = "c"})))
                .Data.JuiceFsId,
            "jfs-3");
  EXPECT_NE(testing::ReadFile(path_), saved) << "the new run is kept";
}

TEST_F(EmulatorStateTest, EveryChangeIsWrittenBeforeItsReply) {
  auto emulator = Start();
  Fill(*emulator);
  // The emulator is still alive here, so what the file holds cannot come from a write at shutdown.
  Result<std::optional<SavedState>> saved = LoadStateFile(path_);
  ASSERT_OK(saved);
  ASSERT_TRUE(saved.value().has_value());
  const WorkspaceState& workspace = saved.value()->workspace;
  EXPECT_EQ(workspace.job_runs.size(), 3u);
  EXPECT_TRUE(workspace.job_runs[1].times.cancelled.has_value());
  EXPECT_EQ(workspace.volumes.volumes_created, 2);
  EXPECT_EQ(workspace.volumes.sync_jobs.size(), 1u);
}

// The saved phase of the first run, once `done` accepts it (bounded).
template <class Done>
std::optional<RunState> SavedPhase(const std::string& path, Done done) {
  // Real time, not the fake clock: a local script runs as its own process and ends when it ends,
  // however far clock_ has moved.
  const auto give_up = std::chrono::steady_clock::now() + milliseconds(10000);
  std::optional<RunState> phase;
  while (std::chrono::steady_clock::now() < give_up) {
    Result<std::optional<SavedState>> saved = LoadStateFile(path);
    // A load may fail, find no file, or find a workspace with no runs yet. Each of these just
    // means another try after the pause.
    if (saved.ok() && saved.value() &&
        !saved.value()->workspace.job_runs.empty()) {
      phase = saved.value()->workspace.job_runs[0].saved_status->phase.state;
      if (done(*phase)) {
        break;
      }
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  // After a timeout this is the last phase seen, so the caller's failed comparison shows it. It is
  // empty if no run was found.
  return phase;
}

TEST_F(EmulatorStateTest, LocalRunsAreWrittenAsTheyEndButNotAsTheStopEndsThem) {
  const std::filesystem::path jobs = dir_.path() / "jobs";
  std::filesystem::create_directory(jobs);
  dir_.Write("jobs/quick.py", "print('done')\n");
  // Sleeps far longer than the 10 seconds SavedPhase waits, so within the test it is the
  // emulator's stop that ends this script.
  dir_.Write("jobs/sleeper.py", "import time\ntime.sleep(60)\n");
  EmulatorConfig config = TestConfig();
  config.run_jobs = LocalJobsSettings{.root = std::filesystem::canonical(jobs),
                                      .runner = {.max_running = 1}};
  for (const char* app : {"quick.py", "sleeper.py"}) {
    SCOPED_TRACE(app);
    // Without this the second pass could read the first pass's completed run from the file. On the
    // first pass there is nothing to remove, which is not an error.
    std::filesystem::remove(path_);
    {
      Emulator emulator(config, clock_, std::nullopt, FaultQueue(),
                        StateKeeping{.path = path_});
      ASSERT_OK(emulator.SaveState());
      datas::StartJobRunRequest request{.Base = {kWorkspace}};
      request.SparkSubmitData.AppResource = app;
      ASSERT_EQ(emulator.Handle(SignedPost("StartJobRun", request)).status,
                200);
      if (std::string_view(app) == "quick.py") {
        // No request asks: the end is written as the process ends.
        EXPECT_EQ(
            SavedPhase(path_,
                       [](RunState s) { return s == RunState::kCompleted; }),
            RunState::kCompleted);
      } else {
        EXPECT_EQ(
            SavedPhase(path_,
                       [](RunState s) { return s == RunState::kRunning; }),
            RunState::kRunning);
      }
    }
    // Stopping killed the sleeper: what a restart finds is the run as it
    // was before, still running.
    EXPECT_EQ(SavedPhase(path_, [](RunState) { return true; }),
              std::string_view(app) == "quick.py" ? RunState::kCompleted
                                                  : RunState::kRunning);
  }
}

TEST_F(EmulatorStateTest, AnUnwritableStateFileIsReported) {
  // A directory at the state path makes the write fail even for a user with full rights, where a
  // missing write permission might not.
  const std::string folder = dir_.File("state-folder");
  std::filesystem::create_directory(folder);
  Emulator emulator(TestConfig(), clock_, std::nullopt, FaultQueue(),
                    StateKeeping{.path = folder});
  EXPECT_EQ(testing::ErrorText(emulator.SaveState()),
            "cannot write " + folder + ": Is a directory");
}

}  // namespace
}  // namespace cirrun::emulator
