#include "emulator/local/local_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace cirrun::emulator {
namespace {

using std::chrono::milliseconds;

class LocalRunnerTest : public ::testing::Test {
 protected:
  // A shell command as a run, writing to its own output file.
  ProcessLaunch Shell(const std::string& id, const std::string& command) {
    return {.program = "/bin/sh",
            .args = {"-c", command},
            .working_dir = dir_.path().string(),
            .output_path = Output(id),
            .env = {"PATH=/usr/bin:/bin"}};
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
    runner.Submit(c.name, Shell(c.name, c.command));
    const LocalRunStatus status = WaitForEnd(runner, c.name);
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.reason, c.reason);
    ASSERT_TRUE(status.started.has_value());
    EXPECT_LE(*status.started, *status.ended);
  }
}

TEST_F(LocalRunnerTest, MergesOutputAndErrorInOrderInItsFolderAndEnvironment) {
  LocalRunner runner({.max_running = 1}, clock_);
  auto launch = Shell("run",
                      "echo 1; echo 2 >&2; echo 3; echo 4 >&2; pwd; "
                      "echo \"$GREETING\"; ls /proc/self/fd");
  launch.env.push_back("GREETING=hello");
  runner.Submit("run", launch);
  EXPECT_EQ(WaitForEnd(runner, "run").state, LocalRunState::kSucceeded);
  // Only the three standard descriptors (and the one ls reads with).
  EXPECT_EQ(testing::ReadFile(Output("run")),
            "1\n2\n3\n4\n" + dir_.path().string() + "\nhello\n0\n1\n2\n3\n");
}

TEST_F(LocalRunnerTest, AProgramNotOnThePathFailsUnstarted) {
  LocalRunner runner({.max_running = 1}, clock_);
  ProcessLaunch launch = Shell("java", "");
  launch.program = "java";
  launch.env = {"PATH=" + dir_.path().string()};
  runner.Submit("java", launch);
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
  runner.Submit("stubborn",
                Shell("stubborn", "trap '' TERM; echo $$; sleep 30 & wait"));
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
  runner.Submit("first",
                Shell("first", "until [ -e go ]; do sleep 0.01; done"));
  runner.Submit("second", Shell("second", "echo second"));
  runner.Submit("third", Shell("third", "echo third"));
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
  runner.Submit("running", Shell("running", "echo $$; sleep 30"));
  // Its leader exits at once and leaves a child in its group.
  runner.Submit("leaver", Shell("leaver", "echo $$; sleep 30 &"));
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

}  // namespace
}  // namespace cirrun::emulator
