#include "emulator/local/local_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

class LocalRunnerTest : public ::testing::Test {
 protected:
  // A shell command as a run.
  static ProcessLaunch Shell(const std::string& command,
                             const std::string& working_dir) {
    return {.program = "/bin/sh",
            .args = {"-c", command},
            .working_dir = working_dir,
            .env = {"PATH=/usr/bin:/bin"}};
  }
  // Submits it, its output going to its own file.
  void Submit(LocalRunner& runner, const std::string& id,
              const std::string& command, int64_t max_output = 1 << 30) {
    Submit(runner, id, Shell(command, dir_.path().string()), max_output);
  }
  void Submit(LocalRunner& runner, const std::string& id, ProcessLaunch launch,
              int64_t max_output = 1 << 30) {
    Result<std::shared_ptr<RunOutput>> output =
        RunOutput::Create(Output(id), max_output);
    ASSERT_TRUE(output.ok());
    runner.Submit(id, std::move(launch), output.value());
  }
  std::string Output(const std::string& id) { return dir_.File(id + ".out"); }

  // Waits (bounded) until the run is in a state `done` accepts.
  template <class Done>
  LocalRunStatus WaitFor(LocalRunner& runner, const std::string& id,
                         Done done) {
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(10000);
    LocalRunStatus status = runner.Status(id).value();
    while (!done(status) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
      status = runner.Status(id).value();
    }
    return status;
  }
  LocalRunStatus WaitForEnd(LocalRunner& runner, const std::string& id) {
    return WaitFor(runner, id,
                   [](const LocalRunStatus& s) { return s.ended.has_value(); });
  }
  // The process group the run's shell wrote as its first line ("$$").
  pid_t GroupOf(const std::string& id) {
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(10000);
    std::string text = testing::ReadFile(Output(id));
    while (text.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
      text = testing::ReadFile(Output(id));
    }
    return static_cast<pid_t>(std::stol(text));
  }
  static bool GroupAlive(pid_t group) { return ::kill(-group, 0) == 0; }
  // The pid a job wrote to `name` in the folder (waits for it, bounded).
  pid_t PidIn(const std::string& name) {
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(10000);
    std::string text = testing::ReadFile(dir_.File(name));
    while (!text.ends_with('\n') &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
      text = testing::ReadFile(dir_.File(name));
    }
    return static_cast<pid_t>(std::stol(text));
  }
  // Whether `pid` is gone, waiting for it a while (bounded).
  static bool Ends(pid_t pid) {
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    return ::kill(pid, 0) != 0;
  }

  RealClock clock_;
  testing::TempDir dir_;
};

TEST_F(LocalRunnerTest, EndsAsItsProcessEnds) {
  struct Case {
    const char* name;
    const char* command;
    LocalRunState state;
    const char* reason;
  };
  const Case cases[] = {
      {"exit 0", "echo done", LocalRunState::kSucceeded, ""},
      {"exit 3 with the last line", "echo first; echo 'last words' >&2; exit 3",
       LocalRunState::kFailed, "exit status 3: last words"},
      {"blank lines after it are skipped", "echo oops; echo; echo '  '; exit 1",
       LocalRunState::kFailed, "exit status 1: oops"},
      {"no output", "exit 7", LocalRunState::kFailed, "exit status 7"},
      {"signal", "kill -9 $$", LocalRunState::kFailed, "signal 9"},
  };
  LocalRunner runner({.max_running = 4}, clock_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Submit(runner, c.name, c.command);
    const LocalRunStatus status = WaitForEnd(runner, c.name);
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.reason, c.reason);
    ASSERT_TRUE(status.started.has_value());
    EXPECT_LE(*status.started, *status.ended);
  }
}

TEST_F(LocalRunnerTest, MergesOutputAndErrorInOrderInItsFolderAndEnvironment) {
  LocalRunner runner({.max_running = 1}, clock_);
  // Its jobs, of the same user, cannot trace it for the secret it holds.
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 0);
  auto launch = Shell(
      "echo 1; echo 2 >&2; echo 3; echo 4 >&2; pwd; "
      "echo \"$GREETING\"; ls /proc/self/fd",
      dir_.path().string());
  launch.env.push_back("GREETING=hello");
  Submit(runner, "run", launch);
  EXPECT_EQ(WaitForEnd(runner, "run").state, LocalRunState::kSucceeded);
  // Only the three standard descriptors (and the one ls reads with).
  EXPECT_EQ(testing::ReadFile(Output("run")),
            "1\n2\n3\n4\n" + dir_.path().string() + "\nhello\n0\n1\n2\n3\n");
}

TEST_F(LocalRunnerTest, AProgramNotOnThePathFailsUnstarted) {
  LocalRunner runner({.max_running = 1}, clock_);
  ProcessLaunch launch = Shell("", dir_.path().string());
  launch.program = "java";
  launch.env = {"PATH=" + dir_.path().string()};
  Submit(runner, "java", launch);
  const LocalRunStatus status = runner.Status("java").value();
  EXPECT_EQ(status.state, LocalRunState::kFailed);
  EXPECT_EQ(status.reason, "java not found");
  EXPECT_FALSE(status.started.has_value());
  EXPECT_TRUE(status.ended.has_value());
}

TEST_F(LocalRunnerTest, KillEndsTheWholeGroupAfterTheGrace) {
  LocalRunner runner({.max_running = 1, .kill_grace = milliseconds(200)},
                     clock_);
  // The shell and its child both ignore SIGTERM: only SIGKILL ends them.
  Submit(runner, "stubborn", "trap '' TERM; echo $$; sleep 30 & wait");
  const pid_t group = GroupOf("stubborn");
  runner.Kill("stubborn");
  const LocalRunStatus status = WaitForEnd(runner, "stubborn");
  EXPECT_EQ(status.state, LocalRunState::kKilled);
  const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
  while (GroupAlive(group) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_FALSE(GroupAlive(group));
}

TEST_F(LocalRunnerTest, QueuesBeyondMaxRunsAndKillsAQueuedRunUnstarted) {
  LocalRunner runner({.max_running = 1}, clock_);
  // The first run holds the only slot until the test lets it end, however
  // slowly the test itself goes.
  Submit(runner, "first", "until [ -e go ]; do sleep 0.01; done");
  Submit(runner, "second", "echo second");
  Submit(runner, "third", "echo third");
  EXPECT_EQ(runner.Status("first")->state, LocalRunState::kRunning);
  EXPECT_EQ(runner.Status("second")->state, LocalRunState::kQueued);
  runner.Kill("third");
  dir_.Write("go", "");
  const LocalRunStatus first = WaitForEnd(runner, "first");
  ASSERT_EQ(first.state, LocalRunState::kSucceeded);
  const LocalRunStatus second = WaitForEnd(runner, "second");
  ASSERT_EQ(second.state, LocalRunState::kSucceeded);
  EXPECT_GE(*second.started, *first.ended);
  const LocalRunStatus third = runner.Status("third").value();
  EXPECT_EQ(third.state, LocalRunState::kKilled);
  EXPECT_FALSE(third.started.has_value());
  EXPECT_EQ(testing::ReadFile(Output("third")), "");
}

TEST_F(LocalRunnerTest, StopAllLeavesNoProcessBehind) {
  LocalRunner runner({.max_running = 2, .kill_grace = milliseconds(200)},
                     clock_);
  Submit(runner, "running", "echo $$; sleep 30");
  // Its leader exits at once and leaves a child in its group.
  Submit(runner, "leaver", "echo $$; sleep 30 &");
  const pid_t running = GroupOf("running");
  const pid_t leaver = GroupOf("leaver");
  WaitForEnd(runner, "leaver");
  EXPECT_TRUE(GroupAlive(leaver));
  runner.StopAll();
  EXPECT_EQ(runner.Status("running")->state, LocalRunState::kKilled);
  EXPECT_FALSE(GroupAlive(running));
  const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
  while (GroupAlive(leaver) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_FALSE(GroupAlive(leaver));
}

TEST_F(LocalRunnerTest, StopAllAsksWhatAKilledKeeperLeftToEnd) {
  LocalRunner runner({.max_running = 1, .kill_grace = milliseconds(200)},
                     clock_);
  // The job kills its keeper, so that it and its child come to this
  // process, outside the run's tree; a stop's SIGTERM is what it records.
  // Its group goes to a file: output the keeper has not copied yet when it
  // is killed is lost. Its child is started first, and it kills the keeper
  // only once the run is running: a keeper killed before it reports the
  // start makes the start fail.
  Submit(runner, "orphaned",
         "trap 'echo term > got-term; exit 0' TERM; sleep 30 & "
         "echo $$ > group.pid; while [ ! -e go ]; do sleep 0.01; done; "
         "kill -9 $PPID; wait");
  const pid_t group = PidIn("group.pid");
  EXPECT_EQ(WaitFor(runner, "orphaned",
                    [](const LocalRunStatus& s) {
                      return s.state != LocalRunState::kQueued;
                    })
                .state,
            LocalRunState::kRunning);
  dir_.Write("go", "");
  const std::string reason = WaitForEnd(runner, "orphaned").reason;
  EXPECT_TRUE(reason.starts_with("signal 9")) << reason;
  EXPECT_TRUE(GroupAlive(group));
  runner.StopAll();
  EXPECT_EQ(testing::ReadFile(dir_.File("got-term")), "term\n");
  const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
  while (GroupAlive(group) && std::chrono::steady_clock::now() < give_up) {
    // The runner has stopped reaping: what ended is left to this process,
    // and a zombie still counts as one of the group.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_FALSE(GroupAlive(group));
}

TEST_F(LocalRunnerTest, ProcessesInNewSessionsEndWithTheRun) {
  // One detached by setsid, one left by a parent that exited (a double
  // fork), neither in the job's process group nor its child any more.
  const char* detach =
      "setsid sleep 31 & echo $! > setsid.pid; "
      "sh -c 'setsid sleep 32 & echo $! > daemon.pid'; ";
  enum class End { kKill, kKillAfterItsEnd, kStop };
  struct Case {
    const char* name;
    std::string command;
    End end;
  };
  const Case cases[] = {
      {"killed", std::string(detach) + "sleep 30", End::kKill},
      {"killed after its end", detach, End::kKillAfterItsEnd},
      {"stopped after its end", detach, End::kStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRunner runner({.max_running = 1, .kill_grace = milliseconds(200)},
                       clock_);
    Submit(runner, c.name, c.command);
    const pid_t detached = PidIn("setsid.pid");
    const pid_t daemon = PidIn("daemon.pid");
    if (c.end == End::kKill) {
      runner.Kill(c.name);
      EXPECT_EQ(WaitForEnd(runner, c.name).state, LocalRunState::kKilled);
    } else {
      EXPECT_EQ(WaitForEnd(runner, c.name).state, LocalRunState::kSucceeded);
      EXPECT_EQ(::kill(daemon, 0), 0);
      if (c.end == End::kStop) {
        runner.StopAll();
      } else {
        runner.Kill(c.name);
      }
      EXPECT_EQ(runner.Status(c.name)->state, LocalRunState::kSucceeded);
    }
    EXPECT_TRUE(Ends(detached));
    EXPECT_TRUE(Ends(daemon));
    std::filesystem::remove(dir_.File("setsid.pid"));
    std::filesystem::remove(dir_.File("daemon.pid"));
  }
}

TEST_F(LocalRunnerTest, StartsTheProgramItFoundOnARelativePathEntry) {
  // "bin" names one folder from where the runner looks and another from
  // the job's own folder.
  for (const char* place : {"here", "job"}) {
    dir_.Write(std::string(place) + "/bin/tool",
               std::string("#!/bin/sh\necho ") + place + "\n");
    std::filesystem::permissions(dir_.path() / place / "bin/tool",
                                 std::filesystem::perms::owner_all);
  }
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path() / "here");
  LocalRunner runner({.max_running = 1}, clock_);
  ProcessLaunch launch = Shell("", (dir_.path() / "job").string());
  launch.program = "tool";
  launch.args.clear();
  launch.env = {"PATH=bin:/usr/bin:/bin"};
  Submit(runner, "tool", launch);
  const LocalRunStatus status = WaitForEnd(runner, "tool");
  std::filesystem::current_path(saved);
  EXPECT_EQ(status.state, LocalRunState::kSucceeded) << status.reason;
  EXPECT_EQ(testing::ReadFile(Output("tool")), "here\n");
}

TEST_F(LocalRunnerTest, AFloodBeyondTheCapEndsAsItsProcessDoes) {
  LocalRunner runner({.max_running = 1}, clock_);
  Submit(runner, "flood", "head -c 20000000 /dev/zero | tr '\\0' x; exit 4",
         1000);
  const LocalRunStatus status = WaitForEnd(runner, "flood");
  EXPECT_EQ(status.state, LocalRunState::kFailed);
  const std::string note =
      "cirrun-emulator: the output exceeded 1000 bytes; the rest is dropped";
  EXPECT_EQ(status.reason, "exit status 4: " + note);
  EXPECT_EQ(testing::ReadFile(Output("flood")),
            std::string(1000, 'x') + "\n" + note + "\n");
}

}  // namespace
}  // namespace cirrun::emulator
