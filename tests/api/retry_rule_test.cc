/*
 * Checks the rules for repeating an API request: whether an action counts as a read or a write,
 * which outcomes lead to another attempt, and how long to wait before it. Hand-built replies and
 * transport errors go through RetryCauseOf, whose reason and least pause are compared with a
 * table. The back-off test puts a fixed random source in place of the real one, so the bounds of a
 * pause can be compared exactly. The last two tests run the real random source and the real
 * pauser.
 */
#include "api/retry_rule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/request_kind.h"
#include "api/retry_seams.h"
#include "support/fake_retry_seams.h"

namespace cirrun::api {
namespace {

using namespace std::chrono_literals;
using testing::FixedRetryRandom;

TEST(RequestKindTest, OnlyTheReadingActionsRead) {
  for (const char* action :
       {"GetJobRun", "GetRayJobRun", "ListJobRuns", "ListRayJobRuns",
        "DetailWorkspace", "ListJuiceFs", "ListJuiceFsSyncJob"}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(KindOfAction(action), RequestKind::kRead);
  }
  // Whatever is not a known read, down to a name in other case or an empty one, falls to the write
  // side, which RetryCauseOf repeats less readily.
  for (const char* action :
       {"StartJobRun", "CancelJobRun", "StartRayJobRun", "CancelRayJobRun",
        "CreateJuiceFsSyncJob", "getjobrun", "GetJobRunX", ""}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(KindOfAction(action), RequestKind::kWrite);
  }
}

TEST(RetryAfterSecondsTest, DigitsOnly) {
  struct Case {
    const char* header;
    std::optional<std::chrono::seconds> want;
  };
  // The value has to be digits from end to end, so signs, fractions, units and HTTP dates give
  // nothing. The 23-digit number does not fit 64 bits and is capped at 61s, one more than the 60s
  // that RetryCauseOf still accepts.
  const Case cases[] = {
      {"", std::nullopt},
      {"0", 0s},
      {"5", 5s},
      {"60", 60s},
      {"61", 61s},
      {"007", 7s},
      // Longer than any wait: read as just too long, whatever its size.
      {"99999999999999999999999", 61s},
      {"5s", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"1.5", std::nullopt},
      {"junk", std::nullopt},
      {"Fri, 01 Jan 2027 00:00:00 GMT", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(RetryAfterSeconds(c.header), c.want);
  }
}

Result<http::HttpReply> Reply(long status, std::string retry_after = "") {
  return http::HttpReply{status, "{}", std::move(retry_after)};
}

// RetryCauseOf hands this message back unchanged as its reason, so the text must stay equal to
// `broke` in the test below.
Result<http::HttpReply> Failure(SendFailure failure) {
  return Error::InTransport("Post \"http://h/\": it broke", failure);
}

TEST(RetryCauseTest, ReadsRetryWhatWentWrongWritesOnlyWhatWasNotDone) {
  constexpr auto kRead = RequestKind::kRead;
  constexpr auto kWrite = RequestKind::kWrite;
  const std::string broke = "Post \"http://h/\": it broke";
  struct Case {
    const char* name;
    RequestKind kind;
    Result<http::HttpReply> outcome;
    std::optional<std::string> want_reason;  // nothing: the outcome stands
    // The wait that Retry-After asks for; zero when the header is absent or unreadable.
    std::chrono::milliseconds want_least = 0ms;
  };
  // A write that broke after sending may already have been carried out, so repeating it could do
  // the work twice. A write answered with 503 is repeated only if Retry-After can be read: "0" is
  // enough, "x" is not. A wait of 61 seconds ends the retries for reads and writes alike.
  const Case cases[] = {
      {"read, not sent", kRead, Failure(SendFailure::kNotSent), broke},
      {"read, after sending", kRead, Failure(SendFailure::kAfterSending),
       broke},
      {"read, a verdict", kRead, Failure(SendFailure::kNone), std::nullopt},
      {"write, not sent", kWrite, Failure(SendFailure::kNotSent), broke},
      {"write, after sending", kWrite, Failure(SendFailure::kAfterSending),
       std::nullopt},
      {"write, a verdict", kWrite, Failure(SendFailure::kNone), std::nullopt},
      {"read 200", kRead, Reply(200), std::nullopt},
      {"read 400", kRead, Reply(400), std::nullopt},
      {"read 429", kRead, Reply(429), "HTTP status 429"},
      {"read 500", kRead, Reply(500), "HTTP status 500"},
      {"read 501", kRead, Reply(501), std::nullopt},
      {"read 502", kRead, Reply(502), "HTTP status 502"},
      {"read 503", kRead, Reply(503), "HTTP status 503"},
      {"read 504", kRead, Reply(504), "HTTP status 504"},
      {"read 503 waits", kRead, Reply(503, "7"), "HTTP status 503", 7000ms},
      {"read 503 too long", kRead, Reply(503, "61"), std::nullopt},
      {"read 503 junk wait", kRead, Reply(503, "soon"), "HTTP status 503"},
      {"read 200 with a wait", kRead, Reply(200, "5"), std::nullopt},
      {"write 429", kWrite, Reply(429), "HTTP status 429"},
      {"write 429 waits", kWrite, Reply(429, "60"), "HTTP status 429", 60000ms},
      {"write 429 too long", kWrite, Reply(429, "61"), std::nullopt},
      {"write 503", kWrite, Reply(503), std::nullopt},
      {"write 503 waits", kWrite, Reply(503, "0"), "HTTP status 503"},
      {"write 503 junk wait", kWrite, Reply(503, "x"), std::nullopt},
      {"write 500", kWrite, Reply(500), std::nullopt},
      {"write 502", kWrite, Reply(502), std::nullopt},
      {"write 504", kWrite, Reply(504, "1"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RetryCause> cause = RetryCauseOf(c.kind, c.outcome);
    // Must stop the test on a mismatch, as want_reason is dereferenced below.
    ASSERT_EQ(cause.has_value(), c.want_reason.has_value());
    if (cause) {
      EXPECT_EQ(cause->reason, *c.want_reason);
      EXPECT_EQ(cause->least_pause, c.want_least);
    }
  }
}

TEST(RetryPauseTest, RandomUpToADoublingCeilingOrTheLongerRetryAfter) {
  // The first entry belongs to attempt 2, the first repeat. Doubling 16000ms would give 32000ms,
  // so from attempt 7 on the cap of 20000ms holds.
  const std::vector<std::chrono::milliseconds> ceilings = {
      1000ms,  2000ms,  4000ms,  8000ms, 16000ms,
      20000ms, 20000ms, 20000ms, 20000ms};
  FixedRetryRandom most;
  FixedRetryRandom none(0.0);
  for (int attempt = 2; attempt <= 10; ++attempt) {
    SCOPED_TRACE(attempt);
    const auto ceiling = ceilings[static_cast<size_t>(attempt - 2)];
    EXPECT_EQ(BackOffCeiling(attempt), ceiling);
    EXPECT_EQ(RetryPause(attempt, 0ms, most), ceiling);
    EXPECT_EQ(RetryPause(attempt, 0ms, none), 0ms);
    EXPECT_EQ(RetryPause(attempt, 3000ms, none), 3000ms);
    // Retry-After is a floor, not an addition: attempt 2 waits max(1000, 3000) = 3000ms, attempt 4
    // max(4000, 3000) = 4000ms.
    EXPECT_EQ(RetryPause(attempt, 3000ms, most), std::max(ceiling, 3000ms));
  }
  // Doubling 98 times without a cap on the way would overflow a 64-bit count.
  EXPECT_EQ(BackOffCeiling(100), 20000ms);
}

TEST(RealRetryRandomTest, DrawsEveryValueFromZeroToTheMostAndNoOther) {
  RealRetryRandom random;
  std::set<int64_t> seen;
  // With three equally likely values, the chance that 300 draws miss one of them is below one in
  // 10^50.
  for (int i = 0; i < 300; ++i) {
    seen.insert(random.UpTo(2ms).count());
  }
  EXPECT_EQ(seen, (std::set<int64_t>{0, 1, 2}));
  EXPECT_EQ(random.UpTo(0ms), 0ms);
}

TEST(RealRetryPauserTest, ARaisedFlagEndsThePause) {
  RealRetryPauser pauser;
  EXPECT_EQ(pauser.Pause(0ms, nullptr), PauseEnd::kElapsed);
  std::atomic<bool> cancel{true};
  // A flag that is already up wins even over a pause of no length.
  EXPECT_EQ(pauser.Pause(0ms, &cancel), PauseEnd::kCancelled);
  // Should the flag go unheeded, the hour fails the test on its time-out.
  cancel = false;
  std::thread interrupter([&] { cancel = true; });
  EXPECT_EQ(pauser.Pause(std::chrono::hours(1), &cancel), PauseEnd::kCancelled);
  // The thread writes to `cancel` by reference, so it must end before that variable does; the
  // check above is an EXPECT so that the join is reached even on failure.
  interrupter.join();
}

}  // namespace
}  // namespace cirrun::api
