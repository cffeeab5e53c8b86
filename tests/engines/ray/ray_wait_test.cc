// --wait as the Ray client wires it: the action's read, then the reads of
// the wait on the client's clock, and the outcome the front end renders.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "console/output.h"
#include "engines/base_client.h"
#include "engines/fake_service_test.h"
#include "engines/fake_waiter.h"
#include "engines/ray/ray_client.h"
#include "support/error_text.h"

namespace cirrun::engines::ray {
namespace {

using std::chrono::milliseconds;

// Both texts are pasted into the JSON unescaped, so they must not contain quotes or backslashes.
// The run is always jr-1, whatever id the test asked about.
std::string RunReply(const std::string& state, const std::string& reason = "") {
  return R"({"Code":0,"Data":{"JobRunId":"jr-1","State":")" + state +
         R"(","ErrorReason":")" + reason + R"("}})";
}

// Begins with --engine and not --status, which makes Act take the submit path.
const std::vector<std::string> kSubmit = {"--engine",
                                          "ray",
                                          "--head-cores",
                                          "1",
                                          "--head-memory",
                                          "1g",
                                          "--worker-cores",
                                          "1",
                                          "--worker-memory",
                                          "1g",
                                          "--num-workers",
                                          "1",
                                          "--entrypoint-cmd",
                                          "python main.py",
                                          "--wait"};

// Drives a Ray client from its arguments to its outcome with scripted replies and a fake waiter. A
// test queues the replies in the order the client will ask for them, first the action's own and
// then one for each read of the wait, and then calls Act.
class RayWaitTest : public FakeServiceTest {
 protected:
  RayWaitTest() : FakeServiceTest("") {}

  // Runs the action `args` names, through a client on the fake clock.
  Result<Outcome> Act(std::vector<std::string> args,
                      OutputFormat format = OutputFormat::kText) {
    BaseClient base{connection_, client_, "1.2.0"};
    // The waiter and the output format are set before the client is built from this base.
    base.Waiter = waiter_;
    base.Output = format;
    CirrunRayClient ray(base);
    ray.InitSubmit();
    EXPECT_OK(ray.ParseArgs(args));
    EXPECT_OK(ray.Valid());
    // Starts after parsing and checking, so output_ holds only what the action and its wait print.
    console::ScopedOutputCapture capture;
    Result<Outcome> outcome =
        args[0] == "--status" ? ray.GetJobRunState() : ray.SubmitAndPoll();
    output_ = capture.Text();
    return outcome;
  }

  // Shared with the client so that the test can still read the recorded waits after Act has
  // destroyed it. Tests replace it to start a case with no earlier waits or signal.
  std::shared_ptr<FakeWaiter> waiter_ = std::make_shared<FakeWaiter>();
  std::string output_;
};

TEST_F(RayWaitTest, EachWayAWaitEndsGivesItsStatusAndClosingFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> reads;  // after the action's own, "STATE:reason"
    // 0 in the cases that get no signal. Otherwise it is the wait, counted from 1, that the signal
    // ends: 2 leaves room for one read before it.
    size_t signal_at;
    int want_status;
    std::string want_closing;
  };
  const std::string resume = "spark-submit --engine ray --status jr-1 --wait";
  // The timed-out case allows two seconds and the first wait takes one, so one read fits before
  // the limit. Its closing line offers the resume command without the --timeout that was given.
  const std::vector<Case> cases = {
      {"succeeded",
       {"--status", "jr-1", "--wait"},
       {"RUNNING", "SUCCEEDED"},
       0,
       0,
       ""},
      {"failed",
       {"--status", "jr-1", "--wait"},
       {"FAILED:boom"},
       0,
       2,
       "作业运行【jr-1】未成功结束，状态：【FAILED】，原因：boom"},
      {"timed out",
       {"--status", "jr-1", "--wait", "--timeout", "2s"},
       {"RUNNING"},
       0,
       124,
       "等待超时：作业运行【jr-1】仍未结束，状态：【RUNNING】。继续等待：" +
           resume},
      {"interrupted",
       {"--status", "jr-1", "--wait"},
       {"RUNNING"},
       2,
       130,
       "已停止等待：作业运行【jr-1】仍未结束，状态：【RUNNING】。继续等待：" +
           resume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waiter_ = std::make_shared<FakeWaiter>();
    waiter_->signal_at = c.signal_at;
    // Answers the action's own read; the replies queued after it belong to the wait.
    transport_->Reply(200, RunReply("RUNNING"));
    for (const std::string& read : c.reads) {
      // "FAILED:boom" becomes the state FAILED with the reason boom. Without a colon the whole
      // text is the state and the reason stays empty.
      const size_t colon = read.find(':');
      transport_->Reply(
          200, colon == std::string::npos
                   ? RunReply(read)
                   : RunReply(read.substr(0, colon), read.substr(colon + 1)));
    }
    const Result<Outcome> outcome = Act(c.args);
    // A run that failed, timed out or was interrupted is still an ok Result. The verdict is in the
    // status, its text is in shown_failure, and failure stays ok.
    ASSERT_OK(outcome);
    EXPECT_EQ(outcome.value().status, c.want_status);
    EXPECT_EQ(outcome.value().shown_failure, c.want_closing);
    EXPECT_OK(outcome.value().failure);
    EXPECT_EQ(waiter_->waits.front(), milliseconds(1000));
  }
}

TEST_F(RayWaitTest, FailedReadsAreRetriedThenTheFifthInARowFailsTheRun) {
  transport_->Reply(200, RunReply("RUNNING"));
  transport_->Fail("reset");
  transport_->Fail("reset");
  transport_->Reply(200, RunReply("SUCCEEDED"));
  const Result<Outcome> recovered = Act({"--status", "jr-1", "--wait"});
  ASSERT_OK(recovered);
  EXPECT_EQ(recovered.value().status, 0);
  // The action's read, two failed reads and the one that succeeded.
  EXPECT_EQ(transport_->requests.size(), 4u);

  transport_->Reply(200, RunReply("RUNNING"));
  // Five failures with no success between them end the wait. The outcome then has status 1 and
  // carries the transport's message in failure, not in shown_failure.
  for (int i = 0; i < 5; ++i) {
    transport_->Fail("reset");
  }
  const Result<Outcome> given_up = Act({"--status", "jr-1", "--wait"});
  ASSERT_OK(given_up);
  EXPECT_EQ(given_up.value().status, 1);
  EXPECT_EQ(given_up.value().failure.message(), "reset");
}

// The first half has a read after the action, so the document must show SUCCEEDED and not the
// action's RUNNING. The second half is stopped before any read, which leaves only the action's
// reply to show.
TEST_F(RayWaitTest, TheDocumentIsTheRunAsLastReadElseTheActions) {
  transport_->Reply(200, RunReply("RUNNING"));
  transport_->Reply(200, RunReply("SUCCEEDED"));
  const Result<Outcome> read =
      Act({"--status", "jr-1", "--wait"}, OutputFormat::kJson);
  ASSERT_OK(read);
  ASSERT_TRUE(read.value().document.has_value());
  // The space after the colon is not in the queued reply, so this matches the rendered document
  // and not the raw body.
  EXPECT_NE(read.value().document->find(R"("State": "SUCCEEDED")"),
            std::string::npos)
      << *read.value().document;
  // In JSON mode the wait's lines leave standard output to the document.
  EXPECT_EQ(output_, "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n");

  waiter_ = std::make_shared<FakeWaiter>();
  // The signal ends the first wait, so no reply is queued for a read.
  waiter_->signal_at = 1;
  transport_->Reply(200, RunReply("PENDING"));
  const Result<Outcome> unread =
      Act({"--status", "jr-1", "--wait"}, OutputFormat::kJson);
  ASSERT_OK(unread);
  EXPECT_EQ(unread.value().status, 130);
  ASSERT_TRUE(unread.value().document.has_value());
  EXPECT_NE(unread.value().document->find(R"("State": "PENDING")"),
            std::string::npos)
      << *unread.value().document;
}

// The status tells why the wait stopped, whatever became of the cancel: 124 for the time limit,
// 130 for an interrupt, 143 for a termination. A successful cancel prints one line and no resume
// command. A refused one prints its failure and then the usual timed-out line, since the run is
// still going.
TEST_F(RayWaitTest, AStoppedWaitCancelsTheRunOnceWhenAsked) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t signal_at;
    StopKind signal;
    bool cancel_succeeds;
    int want_status;
    std::string want_lines;  // after the action's state line
  };
  const std::string resume = "spark-submit --engine ray --status jr-1 --wait";
  const std::string timed_out =
      "等待超时：作业运行【jr-1】仍未结束，状态：【RUNNING】。继续等待：" +
      resume + "\n";
  const std::string failed = "取消作业运行【jr-1】失败：busy\n";
  const std::vector<Case> cases = {
      {"timed out",
       {"--status", "jr-1", "--wait", "--timeout", "2s", "--cancel-on-exit"},
       0,
       StopKind::kInterrupt,
       true,
       124,
       "已取消作业运行【jr-1】\n"},
      {"interrupted",
       {"--status", "jr-1", "--cancel-on-exit", "--wait"},
       1,
       StopKind::kInterrupt,
       true,
       130,
       "已取消作业运行【jr-1】\n"},
      {"terminated",
       {"--status", "jr-1", "--wait", "--cancel-on-exit"},
       1,
       StopKind::kTermination,
       true,
       143,
       "已取消作业运行【jr-1】\n"},
      {"the cancel refused",
       {"--status", "jr-1", "--wait", "--timeout", "2s", "--cancel-on-exit"},
       0,
       StopKind::kInterrupt,
       false,
       124,
       failed + timed_out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    waiter_ = std::make_shared<FakeWaiter>();
    waiter_->signal_at = c.signal_at;
    waiter_->signal = c.signal;
    // The transport is shared by all cases, and the cancels counted below must be those of this
    // case.
    transport_->requests.clear();
    transport_->Reply(200, RunReply("RUNNING"));
    // Without a signal the wait reads once before the two seconds are up. With a signal at the
    // first wait the next request is already the cancel, so an extra reply here would be taken as
    // the cancel's answer.
    if (c.signal_at == 0) {
      transport_->Reply(200, RunReply("RUNNING"));
    }
    transport_->Reply(200, c.cancel_succeeds
                               ? R"({"Code":0})"
                               : R"({"Code":5,"Message":"busy"})");
    const Result<Outcome> outcome = Act(c.args);
    ASSERT_OK(outcome);
    EXPECT_EQ(outcome.value().status, c.want_status);
    EXPECT_EQ(output_,
              "Get JobRunId: 【jr-1】 Status: 【RUNNING】\n" + c.want_lines);
    std::vector<std::string> cancels;
    for (const http::HttpRequest& request : transport_->requests) {
      if (request.body.find(R"("Action":"CancelRayJobRun")") !=
          std::string::npos) {
        cancels.push_back(request.body);
      }
    }
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_NE(
        cancels[0].find(R"("JobRunIds":[{"JobRunId":"jr-1","JobType":"ray"}])"),
        std::string::npos)
        << cancels[0];
    // The cancel is the last request: the run is not read again after it.
    EXPECT_EQ(transport_->requests.back().body, cancels[0]);
  }
}

// The same stop as the interrupted case above but without the option, so the status is again 130
// and the run is left alone.
TEST_F(RayWaitTest, WithoutCancelOnExitAStoppedWaitSendsNoCancel) {
  waiter_->signal_at = 1;
  transport_->Reply(200, RunReply("RUNNING"));
  const Result<Outcome> outcome = Act({"--status", "jr-1", "--wait"});
  ASSERT_OK(outcome);
  EXPECT_EQ(outcome.value().status, 130);
  for (const http::HttpRequest& request : transport_->requests) {
    EXPECT_EQ(request.body.find("CancelRayJobRun"), std::string::npos);
  }
}

TEST_F(RayWaitTest, ASubmitWaitsForTheRunItStarted) {
  transport_->Reply(200, R"({"Code":0,"Data":{"JobRunId":"jr-7"}})");
  transport_->Reply(200, RunReply("SUCCEEDED"));
  const Result<Outcome> outcome = Act(kSubmit);
  ASSERT_OK(outcome);
  EXPECT_EQ(outcome.value().status, 0);
  ASSERT_EQ(transport_->requests.size(), 2u);
  // The id comes from the reply to the submission. The reply to the read names jr-1, yet both the
  // request and the closing line must say jr-7.
  EXPECT_NE(transport_->requests[1].body.find("jr-7"), std::string::npos);
  EXPECT_NE(output_.find("作业运行【jr-7】已结束，状态：【SUCCEEDED】"),
            std::string::npos)
      << output_;
}

}  // namespace
}  // namespace cirrun::engines::ray
